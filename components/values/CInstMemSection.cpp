/*
 * On the cut trigger, copies the clipped run into new memory and swaps it into m_mem, with the
 * send as a callback. A missing source, a start at or past its end or a failed allocation gives an
 * empty result, which is still published.
 */
#include "components/values/CInstMemSection.h"

#include <algorithm>
#include <cstring>

#include "components/values/ConnectorValues.h"

void CInstMemSection::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kCut) return;
    const MemData* source = PullMem(InputAt(kSource), id);
    const std::int32_t start = std::max(PullInt(InputAt(kStart), id), 0);
    std::int32_t length = PullInt(InputAt(kLength), id);
    SampleBuffer buffer;
    std::unique_ptr<MemData> mem;
    if (source && start < source->byteLength) {
        const std::int32_t left = source->byteLength - start;
        // Of 100 bytes from start 80, a length of 0 or 50 gives 20, and 5 gives 5.
        length = length <= 0 ? left : std::min(length, left);
        buffer = AllocateMemBytes(length);
        if (buffer) {
            std::memcpy(buffer.get(), reinterpret_cast<const char*>(source->data) + start, static_cast<std::size_t>(length));
            mem = std::make_unique<MemData>(buffer.get(), length, source->channels);
        }
    }
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    m_mem.Replace(std::move(buffer), std::move(mem), [&] { SendOn(OutputAt(0), refreshed); });
}

MemData* CInstMemSection::R2L_GetMem(TriggerId, WORD) { return m_mem.Get(); }
