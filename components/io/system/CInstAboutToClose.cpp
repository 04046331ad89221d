#include "components/io/system/CInstAboutToClose.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstAboutToClose::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 1) m_busy = false;
}

bool CInstAboutToClose::TriggersOnLinkChange(WORD) { return false; }

void CInstAboutToClose::OnAboutToClose() {
    // Read before the output fires, so a reaction that releases at once leaves nothing to wait for.
    CConnectorIn* hold = InputAt(0);
    m_busy = hold && hold->R2L_GetBoolean(NextTriggerId());
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
