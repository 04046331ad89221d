/*
 * Pulls the view area on demand and lends out m_area, a copy without the position that the next
 * successful pull overwrites; a change notice leaves as a plain trigger.
 */
#include "components/frontpanel/CInstViewArea.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

const Gdiplus::RectF* CInstViewArea::R2L_GetArea(TriggerId id, WORD index) {
    CConnectorIn* view = InputAt(0);
    const Gdiplus::RectF* area = index == 0 && view ? view->R2L_GetViewArea(id) : nullptr;
    if (!area) return nullptr;
    m_area = Gdiplus::RectF(0, 0, area->Width, area->Height);
    return &m_area;
}

void CInstViewArea::L2R_ViewAreaChanged(TriggerId, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
