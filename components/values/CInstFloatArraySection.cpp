/*
 * Copies a window of the source array to the output. Start and length are held in fields that
 * change only on their own events or after a load, so a source event uses the values accepted
 * last. Each accepted change rebuilds the whole window and sends it under a refreshed id.
 */
#include "components/values/CInstFloatArraySection.h"

#include <algorithm>

void CInstFloatArraySection::Recompute(TriggerId id) {
    const std::vector<float>* source = PullArray(kSource, id);
    m_array.clear();
    // A start at or past the end leaves the output empty and sends nothing. m_start is never
    // negative, which the cast to an unsigned type relies on.
    if (!source || m_length < 1 || static_cast<std::size_t>(m_start) >= source->size()) return;
    const auto begin = static_cast<std::size_t>(m_start);
    // With 10 elements, start 8 and length 4 the end is 10 and not 12, so elements 8 and 9 are
    // copied.
    const std::size_t end = std::min<std::size_t>(source->size(), begin + static_cast<std::size_t>(m_length));
    m_array.assign(source->begin() + static_cast<std::ptrdiff_t>(begin), source->begin() + static_cast<std::ptrdiff_t>(end));
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    Send(0, refreshed);
}

void CInstFloatArraySection::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kSource) {
        Recompute(id);
    } else if (index == kLength) {
        const std::int32_t length = PullInt(kLength, id);
        if (length == m_length) return;
        m_length = std::max(length, 1);
        Recompute(id);
    } else if (index == kStart) {
        const std::int32_t start = PullInt(kStart, id);
        // A negative start is ignored and the old one stays in use.
        if (start == m_start || start < 0) return;
        m_start = start;
        Recompute(id);
    }
}

void CInstFloatArraySection::OnLoaded() {
    CInstArrayOf<float>::OnLoaded();
    const TriggerId id = NextTriggerId();
    m_length = std::max(PullInt(kLength, id), 1);
    const std::int32_t start = PullInt(kStart, id);
    if (start < 0) return;
    m_start = start;
    Recompute(id);
}
