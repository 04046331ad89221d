/*
 * Tests each move against the area pulled from input 1 and triggers output 0 only when the answer
 * changes.
 */
#include "components/frontpanel/CInstMouseOver.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"

void CInstMouseOver::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    if (!message || (message->code != MouseMessage::Move && message->code != MouseMessage::MoveCaptured)) return;
    CConnectorIn* areaInput = InputAt(1);
    const Gdiplus::RectF* area = areaInput ? areaInput->R2L_GetArea(id) : nullptr;
    if (!area) return;
    const float x = message->x, y = message->y;
    // The left and top edges count as inside, the right and bottom ones do not: with X 2 and Width
    // 3, x = 2 is inside and x = 5 is outside.
    const bool inside = area->X <= x && x < area->X + area->Width && area->Y <= y && y < area->Y + area->Height;
    if (inside == m_inside) return;
    m_inside = inside;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

bool CInstMouseOver::R2L_GetBoolean(TriggerId, WORD) { return m_inside; }
