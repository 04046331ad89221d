/*
 * Draws a line through points given by separate x and y arrays, in array order without sorting.
 * The points are first mapped into the area and checked, then joined into one path, so a single
 * bad coordinate leaves nothing drawn. The bipolar flag applies to both axes.
 */
#include "components/frontpanel/CInstDrawPALines.h"

#include <cmath>
#include <vector>

#include "components/frontpanel/GraphMapping.h"
#include "components/frontpanel/PointArrayValue.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Pen.h"

void CInstDrawPALines::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const std::unique_ptr<Gdiplus::Pen> pen = PullPen(InputAt(3), call.id, call.step);
    CConnectorIn* pointsInput = InputAt(2);
    const PointArrayValue* array = pointsInput ? pointsInput->R2L_GetPointArray(call.id) : nullptr;
    // Both arrays are read up to count, so each must hold at least that many values.
    if (!pen || !array || array->count < 1 || !array->x || !array->y) return;
    CConnectorIn* bipolarInput = InputAt(4);
    CConnectorIn* curveInput = InputAt(5);
    const GraphMapping mapping{call.ToPixels(*area), bipolarInput && bipolarInput->R2L_GetBoolean(call.id)};
    const bool spline = curveInput && curveInput->R2L_GetBoolean(call.id);
    // A single point is a path without a segment: nothing shows.
    if (array->count < 2) return;

    const Gdiplus::RectF& r = mapping.pixels;
    std::vector<Gdiplus::PointF> points(static_cast<std::size_t>(array->count));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float px = array->x[i];
        // Bipolar x runs from -1 to 1: -1 is the left edge, 0 the middle and 1 the right edge.
        // Otherwise 0 is the left edge and 1 the right one. Values beyond these land outside the
        // area.
        const float x = mapping.bipolar ? r.X + (1 + px) * r.Width / 2 : r.X + px * r.Width;
        points[i] = Gdiplus::PointF(x, mapping.ValueY(array->y[i]));
        if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y)) return;
    }
    Gdiplus::GraphicsPath path;
    if (spline) {
        path.AddCurve(points.data(), array->count);
    } else {
        path.AddLines(points.data(), array->count);
    }
    call.graphics->DrawPath(pen.get(), &path);
}
