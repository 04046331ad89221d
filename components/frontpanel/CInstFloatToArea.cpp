/*
 * Packs four pulled numbers into one rectangle and passes each trigger on; an input that is absent
 * counts as 0.
 */
#include "components/frontpanel/CInstFloatToArea.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstFloatToArea::L2R_TriggerId(TriggerId id, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

const Gdiplus::RectF* CInstFloatToArea::R2L_GetArea(TriggerId id, WORD) {
    float values[4] = {};
    for (int i = 0; i < 4; ++i)
        if (CConnectorIn* input = InputAt(i)) values[i] = input->R2L_GetFloat(id);
    m_area = Gdiplus::RectF(values[0], values[1], values[2], values[3]);
    // The pointer leads to the member, so the next pull overwrites what an earlier caller still
    // holds.
    return &m_area;
}
