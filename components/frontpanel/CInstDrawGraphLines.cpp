/*
 * Maps the values to pixel points, joins them into one path, optionally fills down to the baseline
 * and draws the line. All inputs are pulled and all points checked before anything is painted. The
 * same path serves the fill and the line, so both follow the same curve, straight or spline.
 */
#include "components/frontpanel/CInstDrawGraphLines.h"

#include <cmath>
#include <vector>

#include "components/frontpanel/GraphMapping.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/PathGradientBrush.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/SolidBrush.h"

namespace {

constexpr int kFillSolid = 1;
constexpr int kFillFading = 2;
constexpr Gdiplus::ARGB kFadedAlpha = 0x1E000000;

// Closes the graph into a shape: up from the baseline to the first point, along the graph, down
// from the last point and back along the baseline. The graph path is only read, so the caller can
// still draw it as an open line.
void FillUnderGraph(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& graph, const GraphMapping& mapping,
                    const Gdiplus::PointF& first, const Gdiplus::PointF& last, Gdiplus::ARGB colour, int mode) {
    const float baseline = mapping.BaselineY();
    Gdiplus::GraphicsPath fill;
    fill.AddLine(Gdiplus::PointF(mapping.pixels.X, baseline), first);
    fill.AddPath(&graph, TRUE);
    fill.AddLine(last, Gdiplus::PointF(last.X, baseline));
    fill.CloseFigure();
    if (mode == kFillSolid) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        graphics.FillPath(&brush, &fill);
        return;
    }
    Gdiplus::PathGradientBrush brush(&fill);
    const Gdiplus::Color surround(colour);
    // SetSurroundColors takes the count by pointer, so it needs a variable; one colour serves the
    // whole outline.
    Gdiplus::INT count = 1;
    brush.SetSurroundColors(&surround, &count);
    // Keeps the pen's red, green and blue and sets the alpha to 0x1E, 30 of 255.
    brush.SetCenterColor(Gdiplus::Color((colour & 0x00FFFFFF) | kFadedAlpha));
    // The centre colour fills a copy of the outline scaled around the centre point: full width,
    // but only a fifth of the height.
    brush.SetFocusScales(1.0f, 0.2f);
    brush.SetCenterPoint(Gdiplus::PointF(mapping.pixels.X, baseline));
    graphics.FillPath(&brush, &fill);
}

}  // namespace

void CInstDrawGraphLines::Paint(const DrawCall& call) {
    CConnectorIn* valuesInput = InputAt(1);
    const std::vector<float>* values = valuesInput ? valuesInput->R2L_GetFloatArray(call.id) : nullptr;
    if (!values || values->empty()) return;
    const auto area = PullArea(InputAt(2), call.id);
    if (!area) return;
    const std::unique_ptr<Gdiplus::Pen> pen = PullPen(InputAt(3), call.id, call.step);
    if (!pen) return;
    pen->SetLineJoin(Gdiplus::LineJoinRound);
    CConnectorIn* bipolar = InputAt(4);
    CConnectorIn* logarithmic = InputAt(5);
    CConnectorIn* curve = InputAt(6);
    CConnectorIn* fillMode = InputAt(7);
    const GraphMapping mapping{call.ToPixels(*area), bipolar && bipolar->R2L_GetBoolean(call.id)};
    const bool logX = logarithmic && logarithmic->R2L_GetBoolean(call.id);
    const bool spline = curve && curve->R2L_GetBoolean(call.id);
    const std::int32_t fill = fillMode ? fillMode->R2L_GetInt(call.id) : 0;
    // One point makes no line and no fill with an area.
    const std::size_t n = values->size();
    if (n < 2) return;

    std::vector<Gdiplus::PointF> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // Each halving of t moves the point a tenth of the width left: t = 0.5 gives 0.9 and t =
        // 1/1024 gives 0. Smaller values land left of the area. The first point is left out
        // because log2(0) is minus infinity, which would fail the check below.
        if (logX && i > 0) t = 1.0f + 0.1f * std::log2(t);
        points[i] = Gdiplus::PointF(i == 0 ? mapping.pixels.X : mapping.pixels.X + t * mapping.pixels.Width,
                                    mapping.ValueY((*values)[i]));
        if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y)) return;
    }
    Gdiplus::GraphicsPath graph;
    if (spline) {
        graph.AddCurve(points.data(), static_cast<Gdiplus::INT>(n));
    } else {
        graph.AddLines(points.data(), static_cast<Gdiplus::INT>(n));
    }
    if (fill == kFillSolid || fill == kFillFading) {
        Gdiplus::Color colour;
        pen->GetColor(&colour);
        FillUnderGraph(*call.graphics, graph, mapping, points.front(), points.back(), colour.GetValue(), fill);
    }
    // Drawn after the fill so that the line stays on top of it.
    call.graphics->DrawPath(pen.get(), &graph);
}
