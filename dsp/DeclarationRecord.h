#pragma once
// One declared name of a translation: the user's declarations in source order, then the
// translator's own constants, masks, temporaries and scratch variables.
#include <cstdint>
#include <string>

struct DeclarationRecord {
    std::string name;
    std::string typeText;  // the keyword as written, or the type name for the translator's own
    std::int32_t typeCode = 0;  // DspValueType
    std::int32_t flags = 0;  // 1 for the translator's constants and masks
    std::string initialiser;  // empty, or "=" and the value as written
    std::int32_t arraySize = 0;  // 0 for a scalar
};
