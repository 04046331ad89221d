#pragma once
// The assembler grammar's process-wide state: the two name tables, the section mode and the
// compatibility flag. Emptied and refilled around every parse; one parse runs at a time.
#include <cstdint>

#include <boost/spirit/include/classic_symbols.hpp>

// Longest-match tables of the parsing library; the stored integers are never read.
using AsmNameTable = boost::spirit::classic::symbols<int, char>;

// Wave-table names and every "__const" name.
extern AsmNameTable ConstNameTable;
// Built-in names (outside compatibility mode) and every declared variable, input and output.
extern AsmNameTable VariableNameTable;

enum CompatibilityMode : std::int32_t {
    CompatibilityNone = 0,
    Compatibility_3_0_8 = 1,
};

// Targets the following statements are for: 1 x86-32 only, 2 x86-64 only, 3 both.
extern std::int32_t SectionMode;
extern CompatibilityMode CompatibilityFlag;

// Section mode 3, flag 0, both tables emptied, then the wave-table names into ConstNameTable.
void ResetAsmSymbols();
// The thirteen built-in names into VariableNameTable, unless in compatibility mode.
void AddBuiltInNames();
