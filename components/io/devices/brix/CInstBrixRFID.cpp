/*
 * Keeps the first eight characters of a claw reply as text; a shorter reply leaves the former tag
 * in place and fires nothing.
 */
#include "components/io/devices/brix/CInstBrixRFID.h"


void CInstBrixRFID::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 8) return;
    m_tag = CString(reply.View().substr(0, 8));
    Fire(1, id);
}

void CInstBrixRFID::ResetState() { m_tag.Empty(); }

CString CInstBrixRFID::R2L_GetString(TriggerId, WORD index) { return index == 1 ? m_tag : CString(); }
