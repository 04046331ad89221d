/*
 * Searches operation tables linearly by current id or alias; the first matching row wins, and a
 * returned reference points into the caller's table or at its fallback.
 */
#include "stream/StreamOperationTable.h"

const StreamOperation& FindStreamOperation(std::span<const StreamOperation> table, int typeId,
                                           const StreamOperation& fallback) {
    // Alias 0 means none; without that test, id 0 would match every row lacking an alias.
    for (const StreamOperation& operation : table)
        if (operation.typeId == typeId || (operation.aliasId != 0 && operation.aliasId == typeId)) return operation;
    return fallback;
}

std::int16_t CanonicalStreamTypeId(std::span<const StreamOperation> table, std::int16_t typeId) {
    for (const StreamOperation& operation : table)
        if (operation.aliasId != 0 && operation.aliasId == typeId) return operation.typeId;
    return typeId;
}
