/*
 * Draws a small labelled tab at the lower left of a component's body and tests points against its
 * clickable area. Both take the body rectangle from the component's symbol; drawing scales it to
 * pixels, while the hit test stays in grid units.
 */
#include "components/io/devices/BoardWarningTab.h"

#include <cmath>

#include "core/CInst.h"
#include "core/PrimitiveSymbolData.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr ARGB kTabFill = 0xFFA01414;
constexpr ARGB kTabEdge = 0xC4FFFFFF;

RectF BodyOf(const CInst& component) {
    const PrimitiveSymbolData* symbol = component.GetSymbol();
    return symbol ? symbol->m_bodyRect : RectF();
}

}  // namespace

void DrawBoardWarningTab(const CInst& component, Graphics* graphics, float x, float y, float zoom) {
    if (!graphics || zoom <= 0) return;
    const RectF body = BodyOf(component);
    const float z = zoom;
    // Edges are rounded down to whole pixels after scaling, so the tab lines up with the pixel
    // grid at fractional zooms.
    const float bodyLeft = std::floor((x + body.X) * z);
    const float bodyTop = std::floor((y + body.Y) * z);
    const float bodyRight = std::floor((x + body.X + body.Width) * z);
    const float bottom = std::floor((y + body.Y + body.Height) * z);
    const float left = bodyLeft + z;

    // The clip and smoothing mode set below belong to the caller's graphics object and are put
    // back by the Restore at the end.
    const GraphicsState saved = graphics->Save();
    graphics->SetClip(RectF(bodyLeft + z, bodyTop, bodyRight - bodyLeft, bottom - bodyTop));
    graphics->SetSmoothingMode(SmoothingModeAntiAlias);

    GraphicsPath tab;
    // The outline runs from a small rounded lower left corner up the left side, along the top and
    // round a 1.5 unit corner to the bottom. At zoom 8 it is 44 pixels wide and 16 high.
    tab.AddArc(left, bottom - z, z, z, 90, 90);
    tab.AddLine(left, bottom - 2 * z, left + 3.5f * z, bottom - 2 * z);
    tab.AddArc(left + 2.5f * z, bottom - 2 * z, 3 * z, 3 * z, -90, 90);
    tab.AddLine(left + 5.5f * z, bottom - 0.5f * z, left + 5.5f * z, bottom);
    tab.CloseFigure();
    SolidBrush fill{Color(kTabFill)};
    graphics->FillPath(&fill, &tab);

    // A separate open path, so that the left side and the bottom get no light line.
    GraphicsPath edge;
    edge.AddLine(left, bottom - 2 * z, left + 3.5f * z, bottom - 2 * z);
    edge.AddArc(left + 2.5f * z, bottom - 2 * z, 3 * z, 3 * z, -90, 90);
    edge.AddLine(left + 5.5f * z, bottom - 0.5f * z, left + 5.5f * z, bottom);
    Pen pen(Color(kTabEdge), 0.2f * z);
    graphics->DrawPath(&pen, &edge);

    const Font font(u"Arial", 1.1f * z, FontStyleBold, UnitPixel);
    SolidBrush white{Color(0xFFFFFFFF)};
    graphics->DrawString(u"! Click", -1, &font, RectF(left + 0.75f * z, bottom - 1.625f * z, 4.5f * z, 2 * z), nullptr,
                         &white);
    graphics->Restore(saved);
}

bool HitsBoardWarningTab(const CInst& component, float x, float y) {
    // For a body 5 units high, y from 3 up to but not including 5 hits.
    const float height = BodyOf(component).Height;
    return x >= 0 && x < 4.5f && y >= height - 2 && y < height;
}
