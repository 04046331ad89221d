/*
 * Splits an area into four floats, asking the input again on each trigger and each pull.
 */
#include "components/frontpanel/CInstAreaToFloat.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstAreaToFloat::TakeArea(TriggerId id) {
    CConnectorIn* input = InputAt(0);
    if (const Gdiplus::RectF* area = input ? input->R2L_GetArea(id) : nullptr) m_area = *area;
}

void CInstAreaToFloat::L2R_TriggerId(TriggerId id, WORD) {
    // Taken even if nobody pulls afterwards, so that this area is the one that stays when the
    // input later yields none.
    TakeArea(id);
    for (int i = 0; i < 4; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

float CInstAreaToFloat::R2L_GetFloat(TriggerId id, WORD index) {
    TakeArea(id);
    switch (index) {
        case 0: return m_area.X;
        case 1: return m_area.Y;
        case 2: return m_area.Width;
        case 3: return m_area.Height;
        default: return 0.0f;
    }
}
