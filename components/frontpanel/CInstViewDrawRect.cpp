/*
 * Outlines the area of input 1 with the pen of input 2, pulled for the current step; without
 * either of them nothing is drawn.
 */
#include "components/frontpanel/CInstViewDrawRect.h"

#include "components/frontpanel/ViewValues.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Pen.h"

void CInstViewDrawRect::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const auto pen = PullPen(InputAt(2), call.id, call.step);
    if (!pen) return;
    call.graphics->DrawRectangle(pen.get(), call.ToPixels(*area));
}
