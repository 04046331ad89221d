/*
 * Passes a trigger from any input on under the same id and does the reading in the pull, so
 * nothing is kept between pulls.
 */
#include "components/values/CInstMemReadByte.h"

#include "components/values/ConnectorValues.h"

namespace {

// Both markers lie outside 0 to 255, so neither can be mistaken for a byte.
constexpr std::int32_t kNoMem = -9999;
constexpr std::int32_t kOutside = 9999;

}  // namespace

void CInstMemReadByte::L2R_TriggerId(TriggerId id, WORD) { SendOn(OutputAt(0), id); }

std::int32_t CInstMemReadByte::R2L_GetInt(TriggerId, WORD index) {
    if (index != 0) return kNoMem;
    const std::int32_t position = PullInt(InputAt(kPosition), NextTriggerId());
    const MemData* mem = PullMem(InputAt(kMem), NextTriggerId());
    if (!mem) return kNoMem;
    if (position < 0 || position >= mem->byteLength) return kOutside;
    return reinterpret_cast<const unsigned char*>(mem->data)[position];
}
