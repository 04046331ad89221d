/*
 * Pulls area, shape, colours and angle afresh on each paint, and fills with a brush built for that
 * one call. If the area, a colour or the angle gives no value, the paint ends before anything is
 * drawn.
 */
#include "components/frontpanel/CInstFillLinearGradRect.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/LinearGradientBrush.h"

void CInstFillLinearGradRect::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    CConnectorIn* shapeInput = InputAt(2);
    CString shape = shapeInput ? shapeInput->R2L_GetString(call.id) : CString();
    const auto start = PullColour(InputAt(3), call.id);
    const auto end = PullColour(InputAt(4), call.id);
    const auto angle = PullFloat(InputAt(5), call.id);
    if (!start || !end || !angle) return;
    const Gdiplus::RectF pixels = call.ToPixels(*area);
    // One pixel wider on every side, so the anti-aliased edge of the fill takes the end colours.
    Gdiplus::LinearGradientBrush brush(
        Gdiplus::RectF(pixels.X - 1, pixels.Y - 1, pixels.Width + 2, pixels.Height + 2), Gdiplus::Color(*start),
        Gdiplus::Color(*end), *angle, FALSE);
    brush.SetWrapMode(Gdiplus::WrapModeTile);
    // MakeLower changes only the local copy, so "Ellipse" and "ELL" both match. An empty text, as
    // without the input, finds nothing and gives the rectangle.
    if (shape.MakeLower().Find("ell") >= 0) {
        call.graphics->FillEllipse(&brush, pixels);
    } else {
        call.graphics->FillRectangle(&brush, pixels);
    }
}
