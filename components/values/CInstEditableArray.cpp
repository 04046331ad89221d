/*
 * Edits an array held in the component, one operation per triggered input, and stores it with the
 * project. Each operation pulls its operands under new trigger ids, changes m_array and then
 * reports through SendChange; a refused index returns early and sends nothing. The element type's
 * Rules decide when the outgoing id is refreshed, which link changes trigger and from which
 * version data is stored.
 */
#include "components/values/CInstEditableArray.h"

#include "core/ValueConversion.h"

template <typename Element>
void CInstEditableArray<Element>::L2R_TriggerId(TriggerId id, WORD index) {
    std::vector<Element>& array = this->m_array;
    TriggerId refreshed = id;
    if constexpr (!Rules::kRefreshAfterChange) this->RefreshTriggerId(refreshed);
    const std::size_t sizeBefore = array.size();
    switch (index) {
        case kSet:
        case kInsert: {
            const Element value = this->PullElement(kValue, this->NextTriggerId());
            const std::int32_t at = this->PullInt(kIndex, this->NextTriggerId());
            if (at < 0) return;
            // Setting past the end grows the array up to the index.
            if (!this->m_countLimit.Allows(at, "Editable array", "index", kMaxInputCount - 1)) return;
            const auto position = static_cast<std::size_t>(at);
            if (position >= array.size()) {
                // Set and insert act alike here: writing 9 at index 4 of {1, 2} gives {1, 2, 0, 0,
                // 9}.
                array.resize(position + 1);
                array[position] = value;
            } else if (index == kSet) {
                array[position] = value;
            } else {
                array.insert(array.begin() + at, value);
            }
            // The size output is sent only if the length changed, so setting an existing element
            // leaves it out.
            SendChange(refreshed, true, array.size() != sizeBefore);
            return;
        }
        case kRemove: {
            const std::int32_t at = this->PullInt(kIndex, this->NextTriggerId());
            if (at < 0 || static_cast<std::size_t>(at) >= array.size()) return;
            array.erase(array.begin() + at);
            SendChange(refreshed, true, true);
            return;
        }
        case kClear:
            array.clear();
            // Clearing notifies the array and size outputs but not the changed output, even if the
            // array was already empty.
            SendChange(refreshed, false, true);
            return;
        case kContents: {
            // The source is copied, so later edits here do not reach the array it came from. An
            // unlinked input empties the array.
            const std::vector<Element>* source = this->PullArray(kContents, this->NextTriggerId());
            if (source)
                array = *source;
            else
                array.clear();
            SendChange(refreshed, true, true);
            return;
        }
        default:
            return;
    }
}

template <typename Element>
void CInstEditableArray<Element>::SendChange(TriggerId id, bool element, bool size) {
    // Refreshed once, ahead of the sends, so all outputs carry the same id.
    if constexpr (Rules::kRefreshAfterChange) this->RefreshTriggerId(id);
    this->Send(kArray, id);
    if (element) this->Send(kChanged, id);
    if (size) this->Send(kSize, id);
}

template <typename Element>
std::int32_t CInstEditableArray<Element>::R2L_GetInt(TriggerId, WORD index) {
    return index == kSize ? CountAsInt(this->m_array.size()) : 0;
}

template <typename Element>
CString CInstEditableArray<Element>::R2L_GetString(TriggerId, WORD) {
    CString text;
    for (const Element& value : this->m_array) ArrayElement<Element>::AppendText(text, value);
    return text;
}

template <typename Element>
bool CInstEditableArray<Element>::TriggersOnLinkChange(WORD index) {
    if (Rules::kLinkChangeOnContentsOnly && index != kContents) return false;
    return Base::TriggersOnLinkChange(index);
}

template <typename Element>
void CInstEditableArray<Element>::LoadData(CArchive& ar, std::int16_t version) {
    // Older records hold no array, so reading one would consume bytes that belong to whatever
    // follows.
    if (version < Rules::kStoredFrom) return;
    ReadStoredArray(ar, this->m_array);
}

template <typename Element>
void CInstEditableArray<Element>::SaveData(CArchive& ar) {
    WriteStoredArray(ar, this->m_array);
}

// The member bodies are visible only in this source file, so a new element type needs a line here
// as well as its own ArrayElement and Rules.
template class CInstEditableArray<float>;
template class CInstEditableArray<std::int32_t>;
template class CInstEditableArray<CString>;
