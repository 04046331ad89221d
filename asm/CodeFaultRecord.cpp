#include "asm/CodeFaultRecord.h"

#include <cstdio>

#include "platform/RunMode.h"
#include "platform/win32/MessageSink.h"

namespace {
CodeFaultRecord FaultRecord{};
}

std::int32_t RecordCodeFault(const void* codeStart, std::int32_t codeLength, const void* faultAddress) {
    FaultRecord.codeStart = codeStart;
    FaultRecord.codeLength = codeLength;
    FaultRecord.faultAddress = faultAddress;
    // The pointer as 16 upper-case digits without a prefix of its own, so the text has one "0x".
    char message[64];
    std::snprintf(message, sizeof message, "Assembler Exception at 0x%016llX\r\n",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(faultAddress)));
    OutputDebugStringA(message);
    return 1;
}

void ClearCodeFault() { FaultRecord = CodeFaultRecord{}; }

const CodeFaultRecord* GetCodeFaultRecord() { return &FaultRecord; }

GeneratedCodeRun::GeneratedCodeRun()
    : m_record(&FaultRecord), m_skipWhileFaulted(IsEditingEnvironment()), m_scope(qm::FaultGuard::Armed) {}

void GeneratedCodeRun::OnFault(const void* codeStart, std::int32_t codeLength, const void* fault) {
    // Code that goes on being called after a fault would report every call; the first one stays.
    if (FaultRecord.faultAddress == nullptr) RecordCodeFault(codeStart, codeLength, fault);
}

void RunGeneratedCode(const void* codeStart, std::int32_t codeLength, std::int32_t sampleCounter, void* dataArea) {
    GeneratedCodeRun run;
    run.Call(codeStart, codeLength, sampleCounter, dataArea);
}
