/*
 * Passes on one of every m_divisor triggers from input 0; input 1 supplies the divisor, and
 * rereading it restarts the count.
 */
#include "components/generic/CInstTriggerDiv.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstTriggerDiv::ReadDivisor() {
    CConnectorIn* input = InputAt(1);
    m_divisor = input ? input->R2L_GetInt(NextTriggerId()) : 0;
    m_count = 0;
}

void CInstTriggerDiv::OnLoaded() {
    CInst::OnLoaded();
    ReadDivisor();
}

void CInstTriggerDiv::OnInputLinksChanged(WORD index) {
    if (index == 1) L2R_TriggerId(NextTriggerId(), 1);
}

bool CInstTriggerDiv::TriggersOnLinkChange(WORD index) { return index > 0 && CInst::TriggersOnLinkChange(index); }

void CInstTriggerDiv::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0) {
        // With divisor 3, counts 1 and 2 stop here and the third passes; at 1 or below, every
        // trigger passes.
        if (++m_count < m_divisor) return;
        m_count = 0;
        if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    } else if (index == 1) {
        ReadDivisor();
    }
}
