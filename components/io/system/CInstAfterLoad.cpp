/*
 * Turns the OnAfterLoad call into one trigger with a new id on output 0.
 */
#include "components/io/system/CInstAfterLoad.h"

#include "core/CConnectorOut.h"

bool CInstAfterLoad::TriggersOnLinkChange(WORD) { return false; }

void CInstAfterLoad::OnAfterLoad() {
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
