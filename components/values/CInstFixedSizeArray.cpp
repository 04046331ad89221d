/*
 * Rebuilds the output array only on a trigger at kMake, from the size, source and fill pulled at
 * that moment. A pull hands out what the last trigger or load left there. The result is announced
 * with the same id that came in.
 */
#include "components/values/CInstFixedSizeArray.h"

#include <algorithm>

template <typename Element>
void CInstFixedSizeArray<Element>::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kMake) return;
    std::vector<Element>& array = this->m_array;
    const std::int32_t size = this->PullInt(kSize, id);
    // A refused size leaves the old array in place and sends nothing, while an accepted size below
    // 1 empties it and still sends.
    if (!this->m_countLimit.Allows(size, "Fixed size array", "size")) return;
    array.clear();
    if (size >= 1) {
        const std::vector<Element>* source = this->PullArray(kSource, id);
        const Element fill = this->PullElement(kFill, id);
        // Filling first means only the overlap has to be copied: size 5 with a 3-element source
        // gives those 3 and then 2 fills, and a longer source is cut.
        array.assign(static_cast<std::size_t>(size), fill);
        if (source) {
            const std::size_t count = std::min(array.size(), source->size());
            std::copy_n(source->begin(), count, array.begin());
        }
    }
    this->Send(0, id);
}

template <typename Element>
std::vector<Element>* CInstFixedSizeArray<Element>::OutputArray(TriggerId, WORD index) {
    return index == 0 ? &this->m_array : nullptr;
}

template <typename Element>
void CInstFixedSizeArray<Element>::LoadData(CArchive& ar, std::int16_t) {
    ReadStoredArray(ar, this->m_array);
}

template <typename Element>
void CInstFixedSizeArray<Element>::SaveData(CArchive& ar) {
    WriteStoredArray(ar, this->m_array);
}

template class CInstFixedSizeArray<float>;
template class CInstFixedSizeArray<std::int32_t>;
template class CInstFixedSizeArray<CString>;
