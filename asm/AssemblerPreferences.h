#pragma once
// The preferences the assembler reads. The engine's preferences own them and point these at their
// values when they are made; until then (and in the assembler alone) the assembler keeps its own.
struct AssemblerPreferences {
    bool* largeArrayWarningShown;
};

AssemblerPreferences& GetAssemblerPreferences();
