#pragma once
// The operations of a primitive class that serves several type ids: per id its old alias, the
// cache key suffix, the assembler text and the caption and description string ids.
#include <cstdint>
#include <span>

#include "platform/win32/Types.h"

struct StreamOperation {
    std::int16_t typeId;
    std::int16_t aliasId;  // 0: none
    const char* suffix;
    const char* text;
    UINT captionId;
    UINT descriptionId;
};

// The row of the id or of the alias; the fallback row for any other id.
const StreamOperation& FindStreamOperation(std::span<const StreamOperation> table, int typeId,
                                           const StreamOperation& fallback);
// The current id of an alias; any other id unchanged.
std::int16_t CanonicalStreamTypeId(std::span<const StreamOperation> table, std::int16_t typeId);
