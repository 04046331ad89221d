#pragma once
// The value types of DSP code and their names. Every value has four lanes; a bool lane is a mask
// (all bits set for true).
#include <cstdint>
#include <string_view>

enum DspValueType : std::int32_t {
    DspFloat = 0,
    DspDouble = 1,
    DspBool = 2,
    DspInt = 3,
};

// "double", "bool", "int"; any other code is "float".
const char* TypeName(std::int32_t type);

// The type a declaration keyword stands for: its upper-case copy is searched for "DOUBLE", then
// "BOOL", then "INT" ("polyintin" is int, "streamboolout" bool), else float.
std::int32_t ParseTypeName(std::string_view keyword);
