/*
 * Searches the array once per trigger and keeps the index and the value in fields, which the pulls
 * then only read and convert. Both fields are final before either output is sent, so a receiver
 * that pulls during the first send already sees a matching pair. An empty or unlinked input resets
 * both to 0 and is still sent.
 */
#include "components/values/CInstFloatArrayExtreme.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "dsp/DspNumbers.h"

template <bool kLargest>
void CInstFloatArrayExtreme<kLargest>::L2R_TriggerId(TriggerId id, WORD) {
    m_index = 0;
    m_value = 0;
    CConnectorIn* input = InputAt(0);
    if (const std::vector<float>* array = input ? input->R2L_GetFloatArray(id) : nullptr; array && !array->empty()) {
        m_value = array->front();
        for (std::size_t i = 1; i < array->size(); ++i) {
            const float value = (*array)[i];
            // The strict comparison keeps the first of equal elements: 1, 3, 3 gives index 1 for
            // the largest. Comparisons with NaN are false, so a NaN after the first element is
            // passed over.
            if (kLargest ? value > m_value : value < m_value) {
                m_value = value;
                m_index = static_cast<std::int32_t>(i);
            }
        }
    }
    // Refreshed once, so both outputs announce the result under the same id.
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    for (int output : {0, 1})
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(refreshed);
}

template <bool kLargest>
std::int32_t CInstFloatArrayExtreme<kLargest>::R2L_GetInt(TriggerId, WORD index) {
    if (index == 0) return m_index;
    return index == 1 ? TruncateToInt32(static_cast<double>(m_value)) : 0;
}

template <bool kLargest>
float CInstFloatArrayExtreme<kLargest>::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 0) return static_cast<float>(m_index);
    return index == 1 ? m_value : 0.0f;
}

template class CInstFloatArrayExtreme<true>;
template class CInstFloatArrayExtreme<false>;
