/*
 * Fills the area of input 1 with the colour of input 2, both pulled on every paint; without either
 * of them nothing is drawn.
 */
#include "components/frontpanel/CInstViewFillRect.h"

#include "components/frontpanel/ViewValues.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/SolidBrush.h"

void CInstViewFillRect::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const auto colour = PullColour(InputAt(2), call.id);
    if (!colour) return;
    const Gdiplus::SolidBrush brush{Gdiplus::Color(*colour)};
    call.graphics->FillRectangle(&brush, call.ToPixels(*area));
}
