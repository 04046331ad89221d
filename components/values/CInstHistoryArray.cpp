/*
 * Keeps the pushed values newest first in m_array and a reversed copy in m_oldestFirst, so a pull
 * can hand out either order by pointer. A trigger on the size input resizes, one on the push input
 * shifts the values and stores the new one. Whatever changes m_array has to rebuild the copy
 * before it sends.
 */
#include "components/values/CInstHistoryArray.h"

#include <algorithm>

template <typename Element>
void CInstHistoryArray<Element>::L2R_TriggerId(TriggerId id, WORD index) {
    std::vector<Element>& array = this->m_array;
    if (index == kSize) {
        const std::int32_t asked = this->PullInt(kSize, id);
        if (!this->m_countLimit.Allows(asked, "History array", "size")) return;
        const auto size = static_cast<std::size_t>(std::max(asked, 0));
        if (size == array.size()) return;
        const bool grows = size > array.size();
        // Growing adds default elements at the old end; shrinking drops the oldest values.
        array.resize(size);
        RebuildOldestFirst();
        TriggerId sent = id;
        if (!grows) this->RefreshTriggerId(sent);
        this->Send(0, sent);
    } else if (index == kPush) {
        const Element value = this->PullElement(kValue, id);
        if (!array.empty()) {
            // Pushing 6 onto 5, 4, 3 gives 6, 5, 4. The array must not be empty here, as end() - 1
            // needs an element.
            std::move_backward(array.begin(), array.end() - 1, array.end());
            array.front() = value;
        }
        RebuildOldestFirst();
        TriggerId sent = id;
        this->RefreshTriggerId(sent);
        this->Send(0, sent);
    }
}

template <typename Element>
std::vector<Element>* CInstHistoryArray<Element>::OutputArray(TriggerId id, WORD) {
    return this->PullBoolean(kOldestFirst, id) ? &m_oldestFirst : &this->m_array;
}

template <typename Element>
void CInstHistoryArray<Element>::RebuildOldestFirst() {
    m_oldestFirst.assign(this->m_array.rbegin(), this->m_array.rend());
}

template <typename Element>
void CInstHistoryArray<Element>::LoadData(CArchive& ar, std::int16_t) {
    ReadStoredArray(ar, this->m_array);
    RebuildOldestFirst();
}

template <typename Element>
void CInstHistoryArray<Element>::SaveData(CArchive& ar) {
    WriteStoredArray(ar, this->m_array);
}

template class CInstHistoryArray<float>;
template class CInstHistoryArray<std::int32_t>;
template class CInstHistoryArray<CString>;
