/*
 * Only a trigger on input 1 opens the address; linking an input does not, and an empty address
 * opens nothing.
 */
#include "components/io/system/CInstWebURL.h"

#include "components/io/system/DefaultApplication.h"
#include "core/CConnectorIn.h"

bool CInstWebURL::TriggersOnLinkChange(WORD) { return false; }

void CInstWebURL::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 1) return;
    CConnectorIn* in = InputAt(0);
    const CString address = in ? in->R2L_GetString(id) : CString();
    if (!address.IsEmpty()) OpenWithDefaultApplication(address, "CInstWebURL");
}
