/*
 * Turns the OnLoaded call into one trigger with a new id on output 0.
 */
#include "components/io/system/CInstAfterDuplicate.h"

#include "core/CConnectorOut.h"

bool CInstAfterDuplicate::TriggersOnLinkChange(WORD) { return false; }

void CInstAfterDuplicate::OnLoaded() {
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
