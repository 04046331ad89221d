#pragma once
// The type ids of the single-type components that a type-adaptive class replaced: the factory
// makes the generic class under each, which is written back under its generic id.
#include <array>
#include <cstdint>
#include <span>

#include "core/ConnectorTypeIds.h"

struct RetiredTypeId {
    std::int16_t typeId;
    std::int16_t genericTypeId;
    // Set and locked at construction; 0 leaves the input as it is. For the array builder, the
    // element type.
    std::array<ConnectorTypeId, 2> inputTypes;
    // Whether the old records hold the type record.
    bool readsTypeRecord;
    // Whether the types come from the links once the schematic has loaded.
    bool resolvesAfterLoad = false;
};

std::span<const RetiredTypeId> RetiredTypeIds();
// Null when the id is not retired.
const RetiredTypeId* FindRetiredTypeId(int typeId);
