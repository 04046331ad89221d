/*
 * Draws one line once both area and pen are there, converting the two end points to pixels
 * separately; the pen is pulled with the pixel step of the call.
 */
#include "components/frontpanel/CInstDrawLine.h"

#include "components/frontpanel/ViewValues.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Pen.h"

void CInstDrawLine::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const auto pen = PullPen(InputAt(2), call.id, call.step);
    if (!pen) return;
    call.graphics->DrawLine(pen.get(), call.ToPixels(area->X, area->Y),
                            call.ToPixels(area->X + area->Width, area->Y + area->Height));
}
