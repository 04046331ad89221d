/*
 * Compares each newly pulled input value with the stored one and sends the arriving id on when the
 * change goes the way the template argument names.
 */
#include "components/logic/CInstBoolEdge.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

template <bool Rising>
void CInstBoolEdge<Rising>::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    const bool now = input && input->R2L_GetBoolean(id);
    const bool before = m_state != 0;
    m_state = now ? 1 : 0;
    if (before != now && now == Rising)
        if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

template <bool Rising>
void CInstBoolEdge<Rising>::LoadData(CArchive& ar, std::int16_t version) {
    // Older records hold no state byte, and reading one would consume bytes that belong to what
    // follows.
    if (version >= 40) ar >> m_state;
}

template <bool Rising>
void CInstBoolEdge<Rising>::SaveData(CArchive& ar) {
    ar << m_state;
}

template class CInstBoolEdge<true>;
template class CInstBoolEdge<false>;
