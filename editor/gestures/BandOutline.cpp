/*
 * Draws a rubber band whose dash and colour tell which way it was dragged. The sign of the width
 * carries the direction, so the band reaches DrawBandOutline as dragged and is normalised only for
 * its position.
 */
#include "editor/gestures/BandOutline.h"

#include <cmath>

#include "editor/CSchematicModifier.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::RectF;

namespace {

constexpr float kPenWidth = 1.3f;
constexpr Gdiplus::ARGB kRightColour = 0x64000000;
constexpr Gdiplus::ARGB kLeftColour = 0x64003200;

}  // namespace

RectF NormalisedBand(const RectF& r) {
    // A band at X 50 with width -20 becomes X 30 with width 20.
    const float x = r.Width < 0 ? r.X + r.Width : r.X;
    const float y = r.Height < 0 ? r.Y + r.Height : r.Y;
    return RectF(x, y, std::fabs(r.Width), std::fabs(r.Height));
}

void DrawBandOutline(Gdiplus::Graphics* graphics, const CSchematicModifier& view, const RectF& schematicBand) {
    const float zoom = view.GetZoom();
    const RectF band = view.SchematicToWindow(NormalisedBand(schematicBand));
    // Read from the band as passed in, since the normalised one has lost its sign.
    const bool right = schematicBand.Width >= 0;
    Gdiplus::Pen pen(Gdiplus::Color(right ? kRightColour : kLeftColour), kPenWidth);
    // GDI+ counts dash lengths in pen widths: at zoom 8 this is 4 and 2 widths, or 5.2 and 2.6
    // pixels.
    const Gdiplus::REAL rightDash[] = {zoom * 0.5f, zoom * 0.25f};
    const Gdiplus::REAL leftDash[] = {zoom / 3, zoom / 6, zoom / 3, zoom * 0.5f};
    if (right) {
        pen.SetDashPattern(rightDash, 2);
    } else {
        pen.SetDashPattern(leftDash, 4);
    }
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics->DrawRectangle(&pen, band);
    graphics->SetSmoothingMode(mode);
}
