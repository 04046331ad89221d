/*
 * Turns a LinkPicture into GDI+ calls. DrawLinkPicture first asks FindLinkDirections how the wire
 * meets its two ends, then strokes the wire under a clip that leaves out a circle at each
 * connector, and with the old clip back adds the arrow head and the ticks. Curves for measuring
 * and for drawing come from the same CurvePoints and AddLinkCurve, differing only in scale, so the
 * arrow and ticks follow the drawn wire.
 */
#include "core/LinkDrawing.h"

#include <cmath>

#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;

namespace {

constexpr Gdiplus::ARGB kTickColour = 0x80000000;
// Radii (grid units) of the circles the wire keeps clear of: the source connector, and the target
// connector with the arrow head.
constexpr float kSourceClearance = 1.2f;
constexpr float kTargetClearance = 2.05f;
// Where the first order tick begins, from each end.
constexpr float kSourceTickStart = 1.2f;
constexpr float kTargetTickStart = 2.2f;

float Distance(const PointF& a, const PointF& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// (to - from) scaled to the length; zero when the points coincide.
PointF Toward(const PointF& from, const PointF& to, float length) {
    const float d = Distance(from, to);
    // Coinciding points have no direction, and dividing by their distance would put NaN into the
    // coordinates.
    if (d == 0) return PointF(0, 0);
    return PointF((to.X - from.X) / d * length, (to.Y - from.Y) / d * length);
}

PointF Along(const PointF& origin, const PointF& unit, float r) {
    return PointF(origin.X + unit.X * r, origin.Y + unit.Y * r);
}

void ExcludeCircle(Gdiplus::Graphics& graphics, const PointF& centre, float radius) {
    Gdiplus::GraphicsPath circle;
    circle.AddEllipse(centre.X - radius, centre.Y - radius, 2 * radius, 2 * radius);
    graphics.SetClip(&circle, Gdiplus::CombineModeExclude);
}

// The points of the curve: the two ends in pixels, the bends in grid units scaled by the factor.
std::vector<PointF> CurvePoints(const LinkPicture& link, float endScale, float bendScale) {
    std::vector<PointF> points;
    points.reserve(link.bends.size() + 2);
    points.emplace_back(link.source.X * endScale, link.source.Y * endScale);
    for (const PointF& p : link.bends) points.emplace_back(p.X * bendScale, p.Y * bendScale);
    points.emplace_back(link.target.X * endScale, link.target.Y * endScale);
    return points;
}

void DrawTicks(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen, const PointF& end, const PointF& toward,
               int count, float start, float zoom) {
    const PointF unit = Toward(end, toward, 1);
    // At zoom 30 the step is 13 pixels: the first tick covers 1 to 10 pixels past the start, the
    // second 14 to 23, which leaves gaps of 4.
    const float step = zoom / 10 + zoom / 3;
    for (int k = 0; k < count; ++k) {
        const float r = k * step + 1 + start;
        graphics.DrawLine(&pen, Along(end, unit, r), Along(end, unit, r - 1 + zoom / 3));
    }
}

}  // namespace

void AddLinkCurve(Gdiplus::GraphicsPath& path, const std::vector<PointF>& points, float tension, int segment) {
    const int count = static_cast<int>(points.size());
    if (count < 2) return;
    if (segment < 0) {
        path.AddCurve(points.data(), count, tension);
    } else if (segment < count - 1) {
        // The whole point list is passed even for one segment, because the neighbouring points
        // shape its tangents; the piece then matches the full curve.
        path.AddCurve(points.data(), count, segment, 1, tension);
    }
}

LinkDirections FindLinkDirections(const LinkPicture& link) {
    LinkDirections directions{link.target, link.source};
    if (link.bends.empty() || link.zoom <= 0) return directions;
    // The curve is flattened in hundredths of a grid unit, so its points do not depend on the zoom.
    const std::vector<PointF> points = CurvePoints(link, 100 / link.zoom, 100);
    Gdiplus::GraphicsPath path;
    AddLinkCurve(path, points, link.tension);
    path.Flatten(nullptr, 1.0f);
    const std::vector<PointF>& q = path.Points();
    const std::size_t m = q.size();
    if (m <= 1) return directions;
    // Takes flattened points back to pixels: at zoom 20, a value of 300 is 3 grid units, or 60
    // pixels.
    const float back = link.zoom / 100;
    directions.leave = PointF(q[1].X * back, q[1].Y * back);
    // The curve's start stands in when no inner point lies far enough from the target.
    directions.arrowFrom = PointF(q[0].X * back, q[0].Y * back);
    // Walks back from the last point but one, so the first hit is the nearest along the curve that
    // is far enough out for a steady arrow direction.
    for (std::size_t j = m - 2; j > 0; --j) {
        const PointF p(q[j].X * back, q[j].Y * back);
        if (Distance(p, link.target) >= 2 * link.zoom) {
            directions.arrowFrom = p;
            break;
        }
    }
    return directions;
}

void DrawLinkPicture(Gdiplus::Graphics& graphics, const LinkPicture& link) {
    const float z = link.zoom;
    // Written as a negation so that a NaN zoom is turned away too.
    if (!(z > 0)) return;
    const LinkDirections directions = FindLinkDirections(link);
    const PointF& s = link.source;
    const PointF& t = link.target;

    Gdiplus::Pen wire(Gdiplus::Color(link.colour), link.wireWidth);
    wire.SetDashStyle(link.dash);
    Gdiplus::Region saved;
    // The clip must be read before the circles are cut out of it, or the restore below would keep
    // them.
    graphics.GetClip(&saved);
    ExcludeCircle(graphics, s, kSourceClearance * z);
    ExcludeCircle(graphics, t, kTargetClearance * z);
    if (link.bends.empty()) {
        graphics.DrawLine(&wire, s, t);
    } else {
        Gdiplus::GraphicsPath curve;
        AddLinkCurve(curve, CurvePoints(link, 1, z), link.tension);
        graphics.DrawPath(&wire, &curve);
    }
    // Restored before the arrow, which lies inside the circle cut out around the target.
    graphics.SetClip(&saved);

    // With this length the arrow runs from 2.04 to 1.19 grid units before the target, just inside
    // the 2.05 clearance where the wire ends.
    const PointF uv = Toward(directions.arrowFrom, t, 0.85f * z);
    Gdiplus::Pen arrow(Gdiplus::Color(link.colour), 0.5f * z);
    arrow.SetEndCap(Gdiplus::LineCapArrowAnchor);
    graphics.DrawLine(&arrow, PointF(t.X - 2.4f * uv.X, t.Y - 2.4f * uv.Y),
                      PointF(t.X - 1.4f * uv.X, t.Y - 1.4f * uv.Y));

    Gdiplus::Pen tick(Gdiplus::Color(kTickColour), 0.5f * z);
    DrawTicks(graphics, tick, s, directions.leave, link.sourceTicks, kSourceTickStart * z, z);
    DrawTicks(graphics, tick, t, directions.arrowFrom, link.targetTicks, kTargetTickStart * z, z);
}
