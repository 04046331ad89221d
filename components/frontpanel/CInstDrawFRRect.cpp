/*
 * Pulls area, colour and corner size in turn and fills the shape once all three are there.
 */
#include "components/frontpanel/CInstDrawFRRect.h"

#include "components/frontpanel/ViewValues.h"
#include "core/GdiplusHelpers.h"
#include "platform/gdiplus/SolidBrush.h"

void CInstDrawFRRect::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const auto colour = PullColour(InputAt(2), call.id);
    if (!colour) return;
    // An unlinked corner input means 1 grid unit, but a linked one without a value draws nothing.
    const auto corner = IsInputLinked(3) ? PullFloat(InputAt(3), call.id) : 1.0f;
    if (!corner) return;
    const Gdiplus::SolidBrush brush{Gdiplus::Color(*colour)};
    FillRoundRect(call.graphics, &brush, call.ToPixels(*area), *corner * call.step);
}
