/*
 * Joins two areas on demand; triggers only pass through, and each pull asks both inputs again with
 * the caller's id.
 */
#include "components/frontpanel/CInstAreaUnion.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstAreaUnion::L2R_TriggerId(TriggerId id, WORD) {
    if (id == m_sentId) return;
    m_sentId = id;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

const Gdiplus::RectF* CInstAreaUnion::R2L_GetArea(TriggerId id, WORD) {
    CConnectorIn* first = InputAt(0);
    CConnectorIn* second = InputAt(1);
    const Gdiplus::RectF* a = first ? first->R2L_GetArea(id) : nullptr;
    const Gdiplus::RectF* b = second ? second->R2L_GetArea(id) : nullptr;
    if (!a) return b;
    if (!b) return a;
    const float x = std::min(a->X, b->X), y = std::min(a->Y, b->Y);
    // Edges are compared, not widths: x 0 width 4 and x 3 width 5 give x 0 and width max(4, 8) - 0
    // = 8.
    m_area = Gdiplus::RectF(x, y, std::max(a->X + a->Width, b->X + b->Width) - x,
                            std::max(a->Y + a->Height, b->Y + b->Height) - y);
    return &m_area;
}
