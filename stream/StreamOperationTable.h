#pragma once
// The operations of a primitive class that serves several type ids: per id its old alias, the
// cache key suffix and the assembler text. Their texts are columns of the component type list.
#include <cstdint>
#include <span>

struct StreamOperation {
    std::int16_t typeId;
    std::int16_t aliasId;  // 0: none
    const char* suffix;
    const char* text;
};

// The row of the id or of the alias; the fallback row for any other id.
const StreamOperation& FindStreamOperation(std::span<const StreamOperation> table, int typeId,
                                           const StreamOperation& fallback);
// The current id of an alias; any other id unchanged.
std::int16_t CanonicalStreamTypeId(std::span<const StreamOperation> table, std::int16_t typeId);
