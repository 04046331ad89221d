/*
 * Keeps one count that input 0 raises and input 1 clears, and sends after the change so that a
 * receiver pulls the new value.
 */
#include "components/logic/CInstCounter.h"

#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

std::int32_t CInstCounter::R2L_GetInt(TriggerId, WORD) { return m_count; }

void CInstCounter::L2R_TriggerId(TriggerId id, WORD index) {
    RefreshTriggerId(id);
    if (index == 0) {
        // Added as unsigned because signed overflow is undefined: 2147483647 becomes -2147483648,
        // which the next line turns into 0.
        m_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_count) + 1u);
        if (m_count < 0) m_count = 0;
    } else if (index == 1) {
        m_count = 0;
    }
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

bool CInstCounter::TriggersOnLinkChange(WORD) { return false; }

void CInstCounter::LoadData(CArchive& ar, std::int16_t) { ar >> m_count; }

void CInstCounter::SaveData(CArchive& ar) { ar << m_count; }
