/*
 * Keeps no size of its own: each float request pulls the area through the View input, and an area
 * change only triggers both outputs, each with a new id.
 */
#include "components/frontpanel/CInstViewSize.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

float CInstViewSize::R2L_GetFloat(TriggerId id, WORD index) {
    CConnectorIn* view = InputAt(0);
    const Gdiplus::RectF* area = view ? view->R2L_GetViewArea(id) : nullptr;
    if (!area) return 0.0f;
    if (index == 0) return area->Width;
    if (index == 1) return area->Height;
    return 0.0f;
}

void CInstViewSize::L2R_ViewAreaChanged(TriggerId, WORD) {
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}
