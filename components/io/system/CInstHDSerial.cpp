/*
 * Pulls answer from the copy the last trigger read, so the text is empty before the first trigger.
 */
#include "components/io/system/CInstHDSerial.h"

#include "core/CConnectorOut.h"
#include "platform/SystemInformation.h"

void CInstHDSerial::L2R_TriggerId(TriggerId id, WORD) {
    const TriggerId outgoing = RefreshTriggerId(id);
    m_serial = RootDiskSerial();
    if (CConnectorOut* out = OutputAt(0)) out->Send(outgoing);
}

CString CInstHDSerial::R2L_GetString(TriggerId, WORD) { return m_serial; }
