/*
 * On the copy trigger, pulls both Mems and the offset, clips the run to what fits behind the
 * offset and moves the bytes in place.
 */
#include "components/values/CInstMemCopy.h"

#include <algorithm>
#include <cstring>

#include "components/values/ConnectorValues.h"

void CInstMemCopy::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kCopy) return;
    MemData* destination = PullMem(InputAt(kDestination), id);
    const MemData* source = PullMem(InputAt(kSource), id);
    const std::int32_t offset = std::max(PullInt(InputAt(kOffset), id), 0);
    if (!destination || !source || source->byteLength < 1 || offset >= destination->byteLength) return;
    // With 100 destination bytes, offset 90 and 40 source bytes, min(10, 40) copies 10.
    const std::int32_t count = std::min(destination->byteLength - offset, source->byteLength);
    // The source may be the destination itself.
    std::memmove(reinterpret_cast<char*>(destination->data) + offset, source->data, static_cast<std::size_t>(count));
}
