/*
 * Pulls area, pen and corner in turn, stops at the first that yields nothing, and strokes the
 * rounded outline with the corner multiplied by the step into pixels.
 */
#include "components/frontpanel/CInstDrawRRect.h"

#include "components/frontpanel/ViewValues.h"
#include "core/GdiplusHelpers.h"
#include "platform/gdiplus/Pen.h"

void CInstDrawRRect::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const auto pen = PullPen(InputAt(2), call.id, call.step);
    if (!pen) return;
    const auto corner = IsInputLinked(3) ? PullFloat(InputAt(3), call.id) : 1.0f;
    if (!corner) return;
    DrawRoundRect(call.graphics, pen.get(), call.ToPixels(*area), *corner * call.step);
}
