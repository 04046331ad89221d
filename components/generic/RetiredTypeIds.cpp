/*
 * Maps the type id of a replaced single-type component to its generic class and to what is needed
 * to load its old record. The data is one constant table grouped by generic class, which can be
 * walked as a span or searched by old id. Several old ids may share a generic id, so the mapping
 * cannot be turned round without also looking at the input types.
 */
#include "components/generic/RetiredTypeIds.h"

namespace {

using namespace connector_types;

// Row 359, for example, loads as 1042 with a float array on input 0 and a float on input 1, and
// its records hold no type record. A wrong flag would make the reader take too much or too little
// from the archive. Only 174 sets the last field; the other rows keep its default of false.
constexpr RetiredTypeId kRetired[] = {
    // Add
    {59, 1042, {kFloat, kFloat}, true},
    {127, 1042, {0, 0}, true},
    {128, 1042, {kString, kString}, false},
    {292, 1042, {kInt, kInt}, true},
    {359, 1042, {kFloatArray, kFloat}, false},
    {360, 1042, {kFloatArray, kFloatArray}, true},
    // Subtract
    {63, 1043, {kFloat, kFloat}, true},
    {291, 1043, {kInt, kInt}, true},
    {548, 1043, {kFloatArray, kFloat}, false},
    {549, 1043, {kFloatArray, kFloatArray}, true},
    // Multiply
    {56, 1044, {kFloat, kFloat}, true},
    {164, 1044, {0, 0}, true},
    {289, 1044, {kInt, kInt}, true},
    {358, 1044, {kFloatArray, kFloat}, false},
    {502, 1044, {kFloatArray, kFloatArray}, true},
    // Divide
    {66, 1045, {kFloat, kFloat}, false},
    {174, 1045, {0, 0}, false, true},
    {290, 1045, {kInt, kInt}, false},
    // Modulo
    {173, 1170, {0, 0}, false},
    {301, 1170, {kInt, kInt}, false},
    // Max and Min
    {58, 1046, {kFloat, kFloat}, true},
    {299, 1046, {kInt, kInt}, true},
    {57, 1047, {kFloat, kFloat}, true},
    {300, 1047, {kInt, kInt}, true},
    // Abs and Sum
    {302, 1166, {kInt, 0}, false},
    {304, 1166, {kFloat, 0}, false},
    {547, 1166, {kFloatArray, 0}, false},
    {148, 1168, {kFloatArray, 0}, false},
    // Length and array append: their records hold the type record from version 152 on
    {434, 1172, {kString, 0}, true},
    {1010, 1171, {kFloatArray, 0}, true},
    {1011, 1171, {kStringArray, 0}, true},
    {1012, 1171, {kIntArray, 0}, true},
    // Array builder: the element type, fixed as by the user
    {1007, 1059, {kString, 0}, false},
    {1008, 1059, {kInt, 0}, false},
    {1009, 1059, {kFloat, 0}, false},
    // Select: both values
    {94, 1057, {kString, kString}, true},
    {101, 1057, {kFloat, kFloat}, true},
    {293, 1057, {kInt, kInt}, true},
    // Sort: its old records hold nothing of their own
    {147, 1169, {kFloatArray, 0}, false},
    {277, 1169, {kStringArray, 0}, false},
    // Compare: each old id also names its operator
    {95, 1048, {kInt, 0}, true},
    {208, 1049, {kFloat, 0}, true},
    {309, 1049, {kInt, 0}, true},
    {310, 1050, {kInt, 0}, true},
    {311, 1051, {kInt, 0}, true},
    {312, 1052, {kInt, 0}, true},
    {313, 1048, {kFloat, 0}, true},
    {314, 1048, {kString, 0}, true},
    {315, 1050, {kFloat, 0}, true},
    {316, 1051, {kFloat, 0}, true},
    {317, 1052, {kFloat, 0}, true},
    // Switches: the value input
    {93, 1054, {kInt, 0}, true},
    {97, 1054, {kFloat, 0}, true},
    {125, 1054, {kString, 0}, true},
    {404, 1054, {kColour, 0}, true},
    {450, 1054, {kFloatArray, 0}, true},
    {1016, 1054, {kIntArray, 0}, true},
    {1017, 1054, {kStringArray, 0}, true},
    {90, 1053, {kInt, 0}, true},
    {100, 1053, {kFloat, 0}, true},
    {104, 1053, {kString, 0}, true},
    {129, 1053, {kArea, 0}, true},
    {496, 1053, {kFloatArray, 0}, true},
    {497, 1053, {kIntArray, 0}, true},
    {498, 1053, {kStringArray, 0}, true},
    {67, 1056, {kFloat, 0}, true},
    {561, 1056, {kString, 0}, true},
    {562, 1056, {kInt, 0}, true},
    {563, 1056, {kBoolean, 0}, true},
    {259, 1060, {kTrigger, 0}, true},
};

}  // namespace

// Both functions hand out the static table itself, so the span and the row pointers stay valid for
// the whole run.
std::span<const RetiredTypeId> RetiredTypeIds() { return kRetired; }

const RetiredTypeId* FindRetiredTypeId(int typeId) {
    // Old ids appear once each, so the order of the rows does not affect the result. No generic id
    // is listed as an old id: looking up 1042 gives null, and one lookup is enough to reach the
    // final id.
    for (const RetiredTypeId& retired : kRetired)
        if (retired.typeId == typeId) return &retired;
    return nullptr;
}
