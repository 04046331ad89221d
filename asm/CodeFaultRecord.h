#pragma once
// Where generated code faulted: one record per process, all zero until the first fault. A
// faultAddress of zero means no fault; readers test that field alone and never write the record.
#include <cstdint>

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

// The protocol of every call into generated code: outside the editing run mode the code is called
// directly; in it, a call is skipped while a fault is recorded and otherwise runs guarded, a fault
// being recorded with the block's start and length.
void RunGeneratedCode(const void* codeStart, std::int32_t codeLength, std::int32_t sampleCounter, void* dataArea);
