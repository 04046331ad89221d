/*
 * Pulls never list the adapters themselves; they return the last trigger's text, which is empty
 * before the first one.
 */
#include "components/io/system/CInstMAC.h"

#include "core/CConnectorOut.h"
#include "platform/SystemInformation.h"

void CInstMAC::L2R_TriggerId(TriggerId id, WORD) {
    m_addresses = AdapterAddresses();
    const TriggerId outgoing = RefreshTriggerId(id);
    if (CConnectorOut* out = OutputAt(0)) out->Send(outgoing);
}

CString CInstMAC::R2L_GetString(TriggerId, WORD) { return m_addresses; }
