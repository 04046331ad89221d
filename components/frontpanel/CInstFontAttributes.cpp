/*
 * Holds one description of the input font, from which the outputs are answered. A trigger
 * refreshes it before going on to the outputs, so their pulls see the new font.
 */
#include "components/frontpanel/CInstFontAttributes.h"

#include "components/frontpanel/EditTextForms.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstFontAttributes::Read(TriggerId id) {
    CConnectorIn* input = InputAt(0);
    m_font = FontDescFromGdipFont(input ? input->R2L_GetFont(id, 1.0f) : nullptr, 1.0f);
}

void CInstFontAttributes::ReadOnce(TriggerId id) {
    // The empty family is the marker for "not read"; while a read leaves it empty, each pull reads
    // again.
    if (m_font.family.IsEmpty()) Read(id);
}

void CInstFontAttributes::L2R_TriggerId(TriggerId id, WORD) {
    Read(id);
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

float CInstFontAttributes::R2L_GetFloat(TriggerId id, WORD index) {
    if (index != 1) return 0.0f;
    ReadOnce(id);
    return m_font.size;
}

CString CInstFontAttributes::R2L_GetString(TriggerId id, WORD index) {
    if (index != 0 && index != 2) return CString();
    ReadOnce(id);
    return index == 0 ? m_font.family : FontStyleText(m_font.style);
}
