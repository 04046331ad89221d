#include "components/generic/RetiredTypeIds.h"

namespace {

using namespace connector_types;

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
};

}  // namespace

std::span<const RetiredTypeId> RetiredTypeIds() { return kRetired; }

const RetiredTypeId* FindRetiredTypeId(int typeId) {
    for (const RetiredTypeId& retired : kRetired)
        if (retired.typeId == typeId) return &retired;
    return nullptr;
}
