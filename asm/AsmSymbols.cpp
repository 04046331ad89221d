#include "asm/AsmSymbols.h"

#include "core/ProcessGlobals.h"

AsmNameTable ConstNameTable;
AsmNameTable VariableNameTable;
std::int32_t SectionMode = 3;
CompatibilityMode CompatibilityFlag = CompatibilityNone;

void ResetAsmSymbols() {
    SectionMode = 3;
    CompatibilityFlag = CompatibilityNone;
    // The grammar's rules hold the tables by reference, so they are emptied in place.
    ConstNameTable = AsmNameTable();
    VariableNameTable = AsmNameTable();
    for (const char* name : WaveTableNames) ConstNameTable.add(name);
}

void AddBuiltInNames() {
    if (CompatibilityFlag == Compatibility_3_0_8) return;
    for (const char* name : PredefinedCodeNames) VariableNameTable.add(name);
}
