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
};

}  // namespace

std::span<const RetiredTypeId> RetiredTypeIds() { return kRetired; }

const RetiredTypeId* FindRetiredTypeId(int typeId) {
    for (const RetiredTypeId& retired : kRetired)
        if (retired.typeId == typeId) return &retired;
    return nullptr;
}
