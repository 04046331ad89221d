/*
 * Holds one array element, picked when input 2 is triggered; triggers on other inputs send
 * nothing, and pulls return what is held without looking at the array. The held element is part of
 * the record, so a loaded component can answer before its first trigger. Where the record lacks
 * it, LoadData sets a flag and OnLoaded takes the element once.
 */
#include "components/values/CInstGetAt.h"

#include <type_traits>

#include "components/values/ArrayElement.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr std::int16_t kValueStoredFrom = 94;

}  // namespace

template <typename Element>
CInstGetAt<Element>::CInstGetAt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

template <typename Element>
void CInstGetAt<Element>::L2R_TriggerId(TriggerId id, WORD index) {
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    if (index != 2) return;
    // Taken before the sends, because consumers may pull the value as soon as the trigger reaches
    // them.
    Take();
    for (int output : {0, 1})
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(refreshed);
}

template <typename Element>
void CInstGetAt<Element>::Take() {
    const std::vector<Element>* array = ArrayElement<Element>::PullArray(InputAt(0), NextTriggerId());
    CConnectorIn* indexInput = InputAt(1);
    const std::int32_t at = indexInput ? indexInput->R2L_GetInt(NextTriggerId()) : 0;
    // The sign is tested before the cast, which would turn -1 into a huge size. With three
    // elements, indices 0 to 2 hit.
    m_value = array && at >= 0 && static_cast<std::size_t>(at) < array->size() ? (*array)[static_cast<std::size_t>(at)]
                                                                                 : Element{};
}

template <typename Element>
float CInstGetAt<Element>::R2L_GetFloat(TriggerId id, WORD index) {
    // Only the getter of the element's own type returns the held value; the other two fall back to
    // the base class.
    if constexpr (std::is_same_v<Element, float>) return m_value;
    return CInst::R2L_GetFloat(id, index);
}

template <typename Element>
std::int32_t CInstGetAt<Element>::R2L_GetInt(TriggerId id, WORD index) {
    if constexpr (std::is_same_v<Element, std::int32_t>) return m_value;
    return CInst::R2L_GetInt(id, index);
}

template <typename Element>
CString CInstGetAt<Element>::R2L_GetString(TriggerId id, WORD index) {
    if constexpr (std::is_same_v<Element, CString>) return m_value;
    return CInst::R2L_GetString(id, index);
}

template <typename Element>
void CInstGetAt<Element>::OnLoaded() {
    CInst::OnLoaded();
    if (!m_takeAfterLoad) return;
    m_takeAfterLoad = false;
    Take();
}

template <typename Element>
void CInstGetAt<Element>::LoadData(CArchive& ar, std::int16_t version) {
    // Reading a value that an older record does not have would consume the bytes that follow it.
    m_takeAfterLoad = version < kValueStoredFrom;
    if (!m_takeAfterLoad) m_value = ArrayElement<Element>::Read(ar);
}

template <typename Element>
void CInstGetAt<Element>::SaveData(CArchive& ar) {
    ArrayElement<Element>::Write(ar, m_value);
}

// The members are defined in this source file, so each element type in use needs its line here.
template class CInstGetAt<float>;
template class CInstGetAt<std::int32_t>;
template class CInstGetAt<CString>;
