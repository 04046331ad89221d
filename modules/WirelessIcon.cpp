/*
 * Draws the wireless icon from a box scaled once by the zoom, with arcs and dot placed as
 * fractions of that box so that the proportions hold at any size.
 */
#include "modules/WirelessIcon.h"

#include "core/ColourGeometry.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr Gdiplus::ARGB kConnectedColour = 0xff96ff96;

}  // namespace

void DrawWirelessIcon(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, float zoom, bool mirrored, bool connected,
                      Gdiplus::ARGB unconnectedColour) {
    if (!graphics) return;
    const Gdiplus::Color colour(connected ? kConnectedColour : unconnectedColour);
    Gdiplus::Pen pen(colour, 0.2f * zoom);
    Gdiplus::SolidBrush brush(colour);
    const Gdiplus::RectF r = ScaleRectF(box, zoom, true);
    // With r.X 0 and width 10 the inner box spans 1 to 6, or 4 to 9 when mirrored.
    const float innerX = mirrored ? r.X + 0.4f * r.Width : r.X + r.Width - 0.5f * r.Width - 0.4f * r.Width;
    const Gdiplus::RectF inner(innerX, r.Y + 0.2f * r.Height, 0.5f * r.Width, 0.6f * r.Height);
    // Angles run clockwise from the right: 280 plus 160 ends at 80, a right-hand arc; 100 to 260
    // is its mirror image.
    graphics->DrawArc(&pen, r, mirrored ? 100.0f : 280.0f, 160.0f);
    graphics->DrawArc(&pen, inner, mirrored ? 95.0f : 275.0f, 170.0f);
    const float d = 0.3f * inner.Height;
    const float dotX = mirrored ? inner.X + 0.24f * r.Width : inner.X + inner.Width - d - 0.24f * r.Width;
    graphics->FillEllipse(&brush, dotX, inner.Y + 0.35f * inner.Height, d, d);
}
