#include "asm/CodeFaultRecord.h"

#include <cstdio>

#include "core/ProcessGlobals.h"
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
    : m_guarded(RunMode == 0), m_scope(m_guarded ? qm::FaultGuard::Armed : qm::FaultGuard::Off) {}

void GeneratedCodeRun::Call(const void* codeStart, std::int32_t codeLength, std::int32_t sampleCounter,
                            void* dataArea) {
    if (!m_guarded) {
        m_scope.Call(codeStart, sampleCounter, dataArea);
        return;
    }
    if (FaultRecord.faultAddress != nullptr) return;
    if (const void* fault = m_scope.Call(codeStart, sampleCounter, dataArea))
        RecordCodeFault(codeStart, codeLength, fault);
}

void RunGeneratedCode(const void* codeStart, std::int32_t codeLength, std::int32_t sampleCounter, void* dataArea) {
    GeneratedCodeRun run;
    run.Call(codeStart, codeLength, sampleCounter, dataArea);
}
