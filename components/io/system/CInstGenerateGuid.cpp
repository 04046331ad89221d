/*
 * Pulls read the stored text and never make a new one, so readers agree until a trigger or a load
 * replaces it.
 */
#include "components/io/system/CInstGenerateGuid.h"

#include "core/CConnectorOut.h"
#include "platform/SystemInformation.h"
#include "platform/mfc/CArchive.h"

CInstGenerateGuid::CInstGenerateGuid(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_guid(NewGuidText()) {}

void CInstGenerateGuid::L2R_TriggerId(TriggerId id, WORD) {
    // Replaced before the send, so a receiver that pulls during it reads the new text.
    m_guid = NewGuidText();
    if (CConnectorOut* out = OutputAt(0)) out->Send(id);
}

CString CInstGenerateGuid::R2L_GetString(TriggerId, WORD index) { return index == 0 ? m_guid : CString(); }

void CInstGenerateGuid::LoadData(CArchive& ar, std::int16_t) { ar >> m_guid; }

void CInstGenerateGuid::SaveData(CArchive& ar) { ar << m_guid; }
