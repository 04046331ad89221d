/*
 * Holds its elements in one container, adds at the back, and takes from the front as a queue or
 * from the back as a stack. Inputs 1 to 4 push, pop, clear and replace the contents. A change
 * marks the array copy stale and then sends on outputs 0 to 2, which give the head, the count and
 * the whole array. The copy is rebuilt only when the array is pulled, so a run of pushes does not
 * copy the contents each time.
 */
#include "components/logic/CInstQueueOrStack.h"

#include <iterator>
#include <type_traits>

#include "components/values/ArrayElement.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ValueConversion.h"
#include "platform/mfc/CArchive.h"

template <typename Element, bool IsStack>
Element CInstQueueOrStack<Element, IsStack>::Head() const {
    // An empty collection gives zero or an empty text, as front and back on it would be undefined.
    if (m_collection.empty()) return Element();
    return IsStack ? m_collection.back() : m_collection.front();
}

template <typename Element, bool IsStack>
float CInstQueueOrStack<Element, IsStack>::R2L_GetFloat(TriggerId, WORD index) {
    // Decided at compile time, so Head() is not compiled into a getter whose type it may not
    // convert to; such a getter answers with the zero below.
    if constexpr (std::is_same_v<Element, float>) return index == 0 ? Head() : 0.0f;
    return 0.0f;
}

template <typename Element, bool IsStack>
std::int32_t CInstQueueOrStack<Element, IsStack>::R2L_GetInt(TriggerId, WORD index) {
    if (index == 1) return CountAsInt(m_collection.size());
    if constexpr (std::is_same_v<Element, std::int32_t>) return index == 0 ? Head() : 0;
    return 0;
}

template <typename Element, bool IsStack>
CString CInstQueueOrStack<Element, IsStack>::R2L_GetString(TriggerId, WORD index) {
    if constexpr (std::is_same_v<Element, CString>) return index == 0 ? Head() : CString();
    return CString();
}

template <typename Element, bool IsStack>
template <typename Wanted>
std::vector<Wanted>* CInstQueueOrStack<Element, IsStack>::ArrayAs(WORD index) {
    // Only the array getter of the element's own type has something to give; the others return
    // null.
    if constexpr (std::is_same_v<Element, Wanted>) {
        if (index != 2) return nullptr;
        // The stack is copied in reverse so that its top comes first: after pushes of 1, 2, 3 a
        // stack shows 3, 2, 1 and a queue 1, 2, 3.
        if (m_arrayStale) {
            if constexpr (IsStack)
                m_array.assign(m_collection.rbegin(), m_collection.rend());
            else
                m_array.assign(m_collection.begin(), m_collection.end());
            m_arrayStale = false;
        }
        // The vector stays owned here, and its contents are overwritten by the first pull after a
        // later change.
        return &m_array;
    }
    return nullptr;
}

template <typename Element, bool IsStack>
std::vector<float>* CInstQueueOrStack<Element, IsStack>::R2L_GetFloatArray(TriggerId, WORD index) {
    return ArrayAs<float>(index);
}

template <typename Element, bool IsStack>
std::vector<std::int32_t>* CInstQueueOrStack<Element, IsStack>::R2L_GetIntArray(TriggerId, WORD index) {
    return ArrayAs<std::int32_t>(index);
}

template <typename Element, bool IsStack>
std::vector<CString>* CInstQueueOrStack<Element, IsStack>::R2L_GetStringArray(TriggerId, WORD index) {
    return ArrayAs<CString>(index);
}

template <typename Element, bool IsStack>
void CInstQueueOrStack<Element, IsStack>::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        case 1: {
            // The float queue has always pulled with the arriving id, the others with a fresh one.
            constexpr bool arrivingId = std::is_same_v<Element, float> && !IsStack;
            m_collection.push_back(ArrayElement<Element>::Pull(InputAt(0), arrivingId ? id : NextTriggerId()));
            m_arrayStale = true;
            break;
        }
        case 2:
            // Popping from an empty collection sends nothing, whereas clearing an empty one still
            // sends.
            if (m_collection.empty()) return;
            if constexpr (IsStack)
                m_collection.pop_back();
            else
                m_collection.pop_front();
            m_arrayStale = true;
            break;
        case 3:
            m_collection.clear();
            m_arrayStale = true;
            break;
        case 4: {
            const std::vector<Element>* source = ArrayElement<Element>::PullArray(InputAt(4), NextTriggerId());
            // Without a source array the contents stay as they are; an empty array does empty
            // them.
            if (!source) return;
            // A stack takes the array's first element as its top, so the array output shows the
            // same sequence that came in.
            if constexpr (IsStack)
                m_collection.assign(source->rbegin(), source->rend());
            else
                m_collection.assign(source->begin(), source->end());
            m_arrayStale = true;
            break;
        }
        default:
            return;
    }
    // Reached only after the contents are updated, so a receiver that pulls during the sends below
    // sees the new state on every output.
    RefreshTriggerId(id);
    for (int output = 0; output < 3; ++output)
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(id);
}

template <typename Element, bool IsStack>
bool CInstQueueOrStack<Element, IsStack>::TriggersOnLinkChange(WORD index) {
    // Linking input 4 takes the new array at once, while unlinking it keeps the contents. The
    // other inputs answer false, so linking a push or pop source changes nothing.
    const CConnectorIn* input = InputAt(index);
    return index == 4 && input && !input->GetLinks().empty();
}

template <typename Element, bool IsStack>
void CInstQueueOrStack<Element, IsStack>::LoadData(CArchive& ar, std::int16_t version) {
    // Float stacks stored no contents before version 110.
    if (std::is_same_v<Element, float> && IsStack && version < 110) return;
    std::vector<Element> stored;
    ReadStoredArray(ar, stored);
    m_collection.assign(std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    m_arrayStale = true;
}

template <typename Element, bool IsStack>
void CInstQueueOrStack<Element, IsStack>::SaveData(CArchive& ar) {
    // Written in the container's own order, not the reversed order of a stack's m_array, so
    // LoadData can assign it straight back.
    WriteStoredArray(ar, m_collection);
}

// The member bodies are in this source file, so a combination used elsewhere must be instantiated
// here or it will not link.
template class CInstQueueOrStack<float, false>;
template class CInstQueueOrStack<float, true>;
template class CInstQueueOrStack<std::int32_t, false>;
template class CInstQueueOrStack<std::int32_t, true>;
template class CInstQueueOrStack<CString, false>;
template class CInstQueueOrStack<CString, true>;
