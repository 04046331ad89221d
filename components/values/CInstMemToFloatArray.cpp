/*
 * On the take trigger, copies a clipped run of floats into m_array, records its size and sends,
 * also when the result is empty.
 */
#include "components/values/CInstMemToFloatArray.h"

#include <algorithm>

#include "components/values/ConnectorValues.h"

void CInstMemToFloatArray::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kTake) return;
    m_array.clear();
    const MemData* mem = PullMem(InputAt(kMem), id);
    const std::int32_t start = std::max(PullInt(kStart, id), 0);
    std::int32_t count = PullInt(kCount, id);
    if (mem && start < mem->byteLength / 4) {
        const std::int32_t left = mem->byteLength / 4 - start;
        // Of 10 floats from start 8, a count of 0 or 5 gives 2.
        count = count <= 0 ? left : std::min(count, left);
        m_array.assign(mem->data + start, mem->data + start + count);
    }
    m_size = static_cast<std::int32_t>(m_array.size());
    Send(0, NextTriggerId());
}

std::int32_t CInstMemToFloatArray::R2L_GetInt(TriggerId, WORD) { return m_size; }
