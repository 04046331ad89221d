/*
 * Keeps an array that point events paint into, while size events resize it and contents events
 * overwrite it. A stroke lives across events: each point works from the pen state and the last
 * point that the event before it left in the fields. A new size or a stroke that alters an element
 * is sent on, but taking contents sends nothing.
 */
#include "components/values/CInstFloatArrayDraw.h"

#include <algorithm>

void CInstFloatArrayDraw::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        case kSize: Resize(id); break;
        case kPoint: Point(id); break;
        case kContents: TakeContents(id); break;
        default: break;
    }
}

void CInstFloatArrayDraw::Resize(TriggerId id) {
    const std::int32_t asked = PullInt(kSize, id);
    if (!m_countLimit.Allows(asked, "Float array draw", "size")) return;
    const auto size = static_cast<std::size_t>(std::max(asked, 0));
    if (size == m_array.size()) return;
    // Growing adds zeros at the end and shrinking drops the tail. The last point of a stroke is
    // not adjusted, so it can then lie outside the array.
    m_array.resize(size);
    Send(0, id);
}

std::int32_t CInstFloatArrayDraw::PullIndex(TriggerId id) {
    // An empty array uses 0 as the upper bound, because size - 1 would give clamp a bound below
    // its lower one.
    const std::int32_t last = m_array.empty() ? 0 : static_cast<std::int32_t>(m_array.size() - 1);
    return std::clamp(PullInt(kIndex, id), 0, last);
}

void CInstFloatArrayDraw::Point(TriggerId id) {
    const bool penDown = PullBoolean(kPenDown, id);
    // Only the change from up to down starts a stroke. It takes the current point as the last one,
    // so a new stroke is not joined to the end of the one before.
    if (penDown && !m_penWasDown) {
        m_lastIndex = PullIndex(id);
        m_lastValue = PullElement(kValue, id);
        m_drawing = true;
    } else if (!penDown && m_penWasDown) {
        m_drawing = false;
    }
    m_penWasDown = penDown;
    if (!m_drawing) return;

    const float value = PullElement(kValue, id);
    const std::int32_t index = PullIndex(id);
    // Drawing goes into a copy so that the result can be compared with the old contents before it
    // replaces them.
    std::vector<float> drawn = m_array;
    const auto put = [&drawn](std::int64_t at, float v) {
        // The range test is needed for an empty array and for a last index left over from before a
        // shrink.
        if (at >= 0 && static_cast<std::size_t>(at) < drawn.size()) drawn[static_cast<std::size_t>(at)] = v;
    };
    const std::int32_t last = m_lastIndex;
    if (last != index) {
        // Both differences are signed, so the slope is the change per index step in either
        // direction. From index 6, value 0 to index 2, value 1 it is -0.25, and elements 6, 5, 4
        // and 3 get 0, 0.25, 0.5 and 0.75.
        const float slope = (value - m_lastValue) / static_cast<float>(index - last);
        if (last < index) {
            // The new index itself is not written here; the next event of the stroke starts from
            // it.
            for (std::int32_t i = last; i < index; ++i) put(i, m_lastValue + static_cast<float>(i - last) * slope);
        } else {
            // From the last index down to one above the new index.
            for (std::int32_t i = index; i < last; ++i)
                put(std::int64_t{last} + index - i, m_lastValue - static_cast<float>(i - index) * slope);
        }
    } else {
        put(index, value);
    }
    // NaN never equals itself, so a NaN element always counts as a change.
    const bool changed = !std::equal(drawn.begin(), drawn.end(), m_array.begin(), m_array.end(),
                                     [](float a, float b) { return a == b; });
    if (changed) {
        m_array = std::move(drawn);
        Send(0, id);
    }
    // Updated even when nothing changed, so the next line starts where the pen really is.
    m_lastIndex = index;
    m_lastValue = value;
}

void CInstFloatArrayDraw::TakeContents(TriggerId id) {
    const std::vector<float>* source = PullArray(kContents, id);
    if (!source || source->empty()) return;
    // The size is kept: a shorter source is followed by zeros and a longer one is cut.
    std::vector<float> contents(m_array.size());
    std::copy_n(source->begin(), std::min(source->size(), contents.size()), contents.begin());
    m_array = std::move(contents);
}

void CInstFloatArrayDraw::LoadData(CArchive& ar, std::int16_t) { ReadStoredArray(ar, m_array); }
void CInstFloatArrayDraw::SaveData(CArchive& ar) { WriteStoredArray(ar, m_array); }
