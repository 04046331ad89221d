#include "asm/AsmSymbols.h"

#include "asm/CodeNames.h"

void AsmSymbols::Reset() {
    sectionMode = 3;
    compatibility = CompatibilityNone;
    // The grammar's rules hold the tables by reference, so they are emptied in place.
    constNames = AsmNameTable();
    variableNames = AsmNameTable();
    for (const char* name : WaveTableNames) constNames.add(name);
}

void AsmSymbols::LoadPredefinedAsmNames() {
    if (compatibility == Compatibility_3_0_8) return;
    for (const char* name : PredefinedCodeNames) variableNames.add(name);
}
