/*
 * Copies the pulled pen into m_pen, from which all three outputs answer. A pull reads the input
 * only while the stored width is below 0; a trigger reads again before it goes on.
 */
#include "components/frontpanel/CInstPenAttributes.h"

#include "components/frontpanel/EditTextForms.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstPenAttributes::Read(TriggerId id) {
    CConnectorIn* input = InputAt(0);
    // Zoom 1 in both places keeps the width in grid units. Only the description is kept, not the
    // pulled pointer.
    m_pen = PenDescFromGdipPen(input ? input->R2L_GetPen(id, 1.0f) : nullptr, 1.0f);
}

void CInstPenAttributes::ReadOnce(TriggerId id) {
    if (m_pen.width < 0) Read(id);
}

void CInstPenAttributes::L2R_TriggerId(TriggerId id, WORD) {
    Read(id);
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

const Gdiplus::ARGB* CInstPenAttributes::R2L_GetColor(TriggerId id, WORD index) {
    if (index != 0) return nullptr;
    ReadOnce(id);
    return &m_pen.colour;
}

float CInstPenAttributes::R2L_GetFloat(TriggerId id, WORD index) {
    if (index != 1) return 0.0f;
    ReadOnce(id);
    return m_pen.width;
}

CString CInstPenAttributes::R2L_GetString(TriggerId id, WORD index) {
    if (index != 2) return CString();
    ReadOnce(id);
    return PenStyleText(m_pen.dashStyle);
}
