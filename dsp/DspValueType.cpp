/*
 * Maps DSP value types to their names and declaration keywords back to types, falling back to
 * float in both directions.
 */
#include "dsp/DspValueType.h"

#include <string>

const char* TypeName(std::int32_t type) {
    switch (type) {
        case DspDouble: return "double";
        case DspBool: return "bool";
        case DspInt: return "int";
        default: return "float";
    }
}

std::int32_t ParseTypeName(std::string_view keyword) {
    std::string upper(keyword);
    // Raises ASCII letters only, so the result does not depend on the locale.
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (upper.find("DOUBLE") != std::string::npos) return DspDouble;
    if (upper.find("BOOL") != std::string::npos) return DspBool;
    if (upper.find("INT") != std::string::npos) return DspInt;
    return DspFloat;
}
