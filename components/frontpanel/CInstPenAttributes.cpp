#include "components/frontpanel/CInstPenAttributes.h"

#include "components/frontpanel/EditTextForms.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Pen.h"

void CInstPenAttributes::Read(TriggerId id) {
    CConnectorIn* input = InputAt(0);
    const Gdiplus::Pen* pen = input ? input->R2L_GetPen(id, 1.0f) : nullptr;
    m_pen = PenDesc{1.0f, 0xFF000000, 0};
    if (!pen) return;
    m_pen.width = pen->GetWidth();
    m_pen.dashStyle = pen->GetDashStyle();
    Gdiplus::Color colour;
    if (pen->GetPenType() == Gdiplus::PenTypeSolidColor && pen->GetColor(&colour) == Gdiplus::Ok)
        m_pen.colour = colour.GetValue();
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
