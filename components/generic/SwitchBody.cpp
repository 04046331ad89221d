/*
 * Draws the body shared by switching components and works out the rectangle it covers, both from
 * coordinates in grid units multiplied by the zoom. The two drawing overloads meet in the first:
 * the second turns an output and two points into a colour and a span of at most one route.
 * Painting runs from back to front, so shadows must come first and the connectors and label last,
 * over the route lines.
 */
#include "components/generic/SwitchBody.h"

#include <algorithm>
#include <cmath>

#include "catalogue/CGOStdPrimitiveBackground.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr float kBodyWidth = 6;

}  // namespace

Gdiplus::RectF SwitchBodyRect(float x, float y, std::size_t inputs, std::size_t outputs, float zoom) {
    // The extra row makes this agree with the height drawn below: 4 inputs and 1 output give 5
    // rows and 2 * 5 + 1 = 11, as 2 * 4 + 3 does. The floor of 3 rows keeps the rectangle at least
    // 7 high.
    const std::size_t rows = std::max({inputs + 1, outputs + 1, std::size_t{3}});
    return ScaleRectF(Gdiplus::RectF(x - 1, y, 8, 2.0f * static_cast<float>(rows) + 1), zoom, true);
}

void DrawSwitchBody(CInst& component, const CString& caption, Gdiplus::ARGB routeColour,
                    std::span<const SwitchRoute> routes, Gdiplus::Graphics* graphics, float x, float y, float zoom) {
    if (!graphics || !std::isfinite(zoom) || !(zoom > 0)) return;
    const Gdiplus::PointF at(x, y);
    const float height =
        2.0f * static_cast<float>(std::max(component.GetInputCount(), component.GetOutputCount())) + 3;
    CGOStdPrimitiveBackground background(Gdiplus::RectF(0, 0, kBodyWidth, height));
    CGOStdPrimitiveTitle title(Gdiplus::RectF(0, 0, kBodyWidth, 0), caption, true);
    if (ComponentShadowFlag) {
        background.DrawShadow(graphics, zoom, at);
        component.DrawConnectors(graphics, x, y, zoom, true);
    }
    background.Draw(graphics, zoom, at);
    title.Draw(graphics, zoom, at);
    if (!routes.empty()) {
        // The pen scales with the zoom like the end points do: at zoom 10 it is 4 wide, and a
        // point 3 units right of x = 20 lands at 230.
        Gdiplus::Pen pen(Gdiplus::Color(routeColour), 0.4f * zoom);
        for (const SwitchRoute& route : routes)
            graphics->DrawLine(&pen, (x + route.from.X) * zoom, (y + route.from.Y) * zoom, (x + route.to.X) * zoom,
                               (y + route.to.Y) * zoom);
    }
    component.DrawConnectors(graphics, x, y, zoom, false);
    component.DrawLabel(graphics, x, y, zoom);
}

void DrawSwitchBody(CInst& component, const CString& caption, const CConnectorOut* output,
                    Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::PointF& from,
                    const Gdiplus::PointF& to) {
    const SwitchRoute route{from, to};
    // The span refers to the local route, which outlives the call. Without an output the span is
    // empty, so the colour 0 is never drawn with.
    DrawSwitchBody(component, caption, output ? output->GetDrawColor(0) : 0,
                   output ? std::span<const SwitchRoute>(&route, 1) : std::span<const SwitchRoute>(), graphics, x, y,
                   zoom);
}
