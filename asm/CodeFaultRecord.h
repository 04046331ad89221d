#pragma once
// Where generated code faulted: one record per process, all zero until the first fault. A
// faultAddress of zero means no fault; readers test that field alone and never write the record.
#include <cstdint>

#include "platform/GeneratedCodeCall.h"

struct CodeFaultRecord {
    const void* codeStart;
    std::int32_t codeLength;
    const void* faultAddress;
};

// Stores the record, then writes "Assembler Exception at 0x<pointer>" CR LF to the debug output;
// answers 1 (resume behind the call). Called after the guard has left the signal handler.
std::int32_t RecordCodeFault(const void* codeStart, std::int32_t codeLength, const void* faultAddress);
void ClearCodeFault();
const CodeFaultRecord* GetCodeFaultRecord();

// The protocol of every call into generated code: every call runs guarded, and a fault is
// recorded with the block's start and length while no other fault is. In the editing run mode a
// call is skipped while a fault is recorded; in the other run modes the code goes on being called.
void RunGeneratedCode(const void* codeStart, std::int32_t codeLength, std::int32_t sampleCounter, void* dataArea);

// The same protocol for a piece of calls, such as one per sample of a block: the processor state
// is set and the guard armed once for the piece. After a fault the piece goes on.
class GeneratedCodeRun {
public:
    GeneratedCodeRun();
    // Inline: this is the per-sample path of every section.
    void Call(const void* codeStart, std::int32_t codeLength, std::int32_t sampleCounter, void* dataArea) {
        if (m_skipWhileFaulted && m_record->faultAddress != nullptr) return;
        if (const void* fault = m_scope.Call(codeStart, sampleCounter, dataArea)) OnFault(codeStart, codeLength, fault);
    }

private:
    void OnFault(const void* codeStart, std::int32_t codeLength, const void* fault);

    const CodeFaultRecord* m_record;
    bool m_skipWhileFaulted;
    qm::GeneratedCodeScope m_scope;
};
