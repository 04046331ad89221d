#pragma once
// The name tables, section mode and compatibility flag that the assembler grammar fills while it
// parses one text. Each grammar instance owns one; it is emptied and refilled around every parse.
#include <cstdint>

#include <boost/spirit/include/classic_symbols.hpp>

// Longest-match tables of the parsing library; the stored integers are never read.
using AsmNameTable = boost::spirit::classic::symbols<int, char>;

enum CompatibilityMode : std::int32_t {
    CompatibilityNone = 0,
    Compatibility_3_0_8 = 1,
};

struct AsmSymbols {
    AsmSymbols() { Reset(); }
    AsmSymbols(const AsmSymbols&) = delete;
    AsmSymbols& operator=(const AsmSymbols&) = delete;

    // Section mode 3, flag 0, both tables emptied, then the wave-table names into constNames.
    void Reset();
    // The thirteen built-in names into variableNames, unless in compatibility mode.
    void LoadPredefinedAsmNames();

    // Wave-table names and every "__const" name.
    AsmNameTable constNames;
    // Built-in names (outside compatibility mode) and every declared variable, input and output.
    AsmNameTable variableNames;
    // Targets the following statements are for: 1 x86-32 only, 2 x86-64 only, 3 both.
    std::int32_t sectionMode;
    CompatibilityMode compatibility;
};
