#pragma once
// The pieces of the name being declared, collected by the declaration hooks and read by the
// declaring hook at the end of each name. The assembler holds one per assembly.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/mfc/CString.h"

struct AsmDeclaration {
    AsmDeclaration() { Reset(); }
    // Values for a new name; the keyword carries over from its statement.
    void Reset();

    CString name;
    CString keyword;
    std::array<CString, 4> laneValues;
    CString arraySize;
    CString randLow;
    CString randHigh;
    std::int32_t initMode;  // 0 none, 1 values, 2 rand
};

// Whether an array declared with this keyword and size text can be laid out (a size the grammar
// read, whose bytes fit an int32). The assembler and the code editor's formatter refuse the same
// declarations through it.
bool IsDeclarableArray(std::string_view keyword, std::string_view sizeText);
