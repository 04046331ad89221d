/*
 * Builds a path as two parallel arrays, one point and one type byte per index, and answers
 * geometric questions about it. Shape methods open or continue a figure through MoveOrLineTo and
 * append the rest through AddPoint, while m_startNewFigure carries between calls whether the next
 * point starts a figure. Self-contained shapes raise that flag first and end with CloseFigure,
 * which raises it again. Flattening, widening, bounds and hit tests first turn the arrays into
 * polylines with detail::FlattenFigures. Flatten and Widen then overwrite the path with the
 * result, and the queries leave it as it was.
 */
#include "platform/gdiplus/GraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/PathGeometry.h"
#include "platform/gdiplus/Pen.h"

namespace Gdiplus {
namespace {

constexpr double kPi = std::numbers::pi;
// Control-point distance of a quarter-circle Bézier.
constexpr double kKappa = 0.5522847498307936;

// The parameter of the ellipse point that the ray at `deg` (degrees) meets, in the same turn.
double ArcParameter(double rx, double ry, double deg) {
    // On an ellipse the angle of a ray and the curve parameter differ: with rx 2, ry 1 and 45
    // degrees, t is atan2(2, 1), about 63.4 degrees, and (2 cos t, sin t) gives (0.894, 0.894),
    // which lies on the 45 degree ray.
    double r = deg * kPi / 180.0;
    double t = std::atan2(rx * std::sin(r), ry * std::cos(r));
    // atan2 only answers within half a turn of zero, so whole turns are added back until t is
    // nearest to r. For a circle at 270 degrees, r is 4.712 and t is -1.571; the difference is one
    // turn, which gives 4.712 again.
    return t + 2 * kPi * std::round((r - t) / (2 * kPi));
}

}  // namespace

GraphicsPath::GraphicsPath(FillMode fillMode) : m_fillMode(fillMode) {}

// Copies both arrays, so the caller keeps its buffers. Bad arguments leave an empty path with the
// error in the status, and a count of zero accepts null pointers.
GraphicsPath::GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode)
    : m_fillMode(fillMode) {
    if (count < 0 || (count > 0 && (!points || !types))) {
        SetStatus(InvalidParameter);
        return;
    }
    m_points.assign(points, points + count);
    m_types.assign(types, types + count);
    // A path has to begin with a start point, so the first type is forced to one while its flag
    // bits are kept.
    if (count > 0) m_types[0] = (m_types[0] & ~PathPointTypePathTypeMask) | PathPointTypeStart;
    // Later additions continue the last figure unless it is closed. The count test comes first
    // because back() must not be called on an empty vector.
    m_startNewFigure = count == 0 || (m_types.back() & PathPointTypeCloseSubpath);
}

// The caller owns the returned object. The fill mode and the pending new-figure state are carried
// over, so additions to the copy continue just as they would here.
GraphicsPath* GraphicsPath::Clone() const {
    auto* p = new GraphicsPath(m_fillMode);
    p->m_points = m_points;
    p->m_types = m_types;
    p->m_startNewFigure = m_startNewFigure;
    return p;
}

// The fill mode goes back to alternate too, even if the path was constructed with another one.
Status GraphicsPath::Reset() {
    m_points.clear();
    m_types.clear();
    m_startNewFigure = true;
    m_fillMode = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode fillMode) {
    if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return SetStatus(InvalidParameter);
    m_fillMode = fillMode;
    return Ok;
}

Status GraphicsPath::StartFigure() {
    m_startNewFigure = true;
    return Ok;
}

// Closing is a flag on the last point, not an extra point, so repeating the call changes nothing.
// On an empty path only the new-figure state is set.
Status GraphicsPath::CloseFigure() {
    if (!m_types.empty()) m_types.back() |= PathPointTypeCloseSubpath;
    m_startNewFigure = true;
    return Ok;
}

Status GraphicsPath::CloseAllFigures() {
    for (size_t i = 0; i < m_types.size(); ++i) {
        // A figure ends where the next point is a start point or where the arrays end. The mask is
        // needed because a type byte may also carry flags such as the close bit.
        bool lastOfFigure = i + 1 == m_types.size() ||
                            (m_types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
        if (lastOfFigure) m_types[i] |= PathPointTypeCloseSubpath;
    }
    m_startNewFigure = true;
    return Ok;
}

// Pushes to both arrays together so that their indexes stay matched, and narrows the coordinates
// to REAL. It ignores m_startNewFigure, so callers must open a figure first or pass the start type
// themselves.
void GraphicsPath::AddPoint(double x, double y, BYTE type) {
    m_points.emplace_back(REAL(x), REAL(y));
    m_types.push_back(type);
}

void GraphicsPath::MoveOrLineTo(double x, double y) {
    if (m_startNewFigure || m_points.empty()) {
        AddPoint(x, y, PathPointTypeStart);
        m_startNewFigure = false;
        return;
    }
    const PointF& last = m_points.back();
    // The comparison is made in REAL because stored points were already narrowed. Adding
    // (0,0)-(10,0) and then (10,0)-(10,10) therefore stores three points, not four.
    if (last.X == REAL(x) && last.Y == REAL(y)) return;
    AddPoint(x, y, PathPointTypeLine);
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    MoveOrLineTo(x1, y1);
    AddPoint(x2, y2, PathPointTypeLine);
    return Ok;
}

// A single point is accepted: it starts a figure or extends the open one.
Status GraphicsPath::AddLines(const PointF* points, INT count) {
    if (!points || count <= 0) return SetStatus(InvalidParameter);
    MoveOrLineTo(points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) AddPoint(points[i].X, points[i].Y, PathPointTypeLine);
    return Ok;
}

// Converts the angles to ellipse parameters, places the start point and then appends one cubic per
// step of at most a quarter turn. Sweeps beyond a full turn are cut to one.
void GraphicsPath::AppendArcBeziers(double x, double y, double w, double h, double startAngle, double sweepAngle,
                                    bool join) {
    sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    double t0 = ArcParameter(rx, ry, startAngle);
    // A full turn ends on the ray where it began, so it is added to the parameter directly instead
    // of being derived from the end angle.
    double t1 = std::abs(sweepAngle) >= 360 ? t0 + (sweepAngle > 0 ? 2 * kPi : -2 * kPi)
                                            : ArcParameter(rx, ry, startAngle + sweepAngle);
    if (sweepAngle > 0 && t1 < t0) t1 += 2 * kPi;
    if (sweepAngle < 0 && t1 > t0) t1 -= 2 * kPi;
    if (sweepAngle == 0) t1 = t0;
    double sx = cx + rx * std::cos(t0), sy = cy + ry * std::sin(t0);
    // With join the arc continues or starts a figure, and a start point equal to the last point is
    // dropped. Without it the caller has already stored a point, and the line to the arc is added
    // unconditionally.
    if (join)
        MoveOrLineTo(sx, sy);
    else
        AddPoint(sx, sy, PathPointTypeLine);
    // The small subtraction keeps rounding noise from adding a piece: a circular sweep of 270
    // degrees gives 3 segments, while 100 degrees gives 1.11 and so 2.
    int segments = std::max(1, int(std::ceil(std::abs(t1 - t0) / (kPi / 2) - 1e-9)));
    if (t1 == t0) segments = 0;
    // With no segments this divides zero by zero, but the loop below then does not run and neither
    // step nor k is used.
    double step = (t1 - t0) / segments;
    // For a quarter turn this is 4/3 * tan(22.5 degrees) = 0.5523, the same value as kKappa. A
    // negative sweep makes k negative, which turns the control points the other way.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        double a = t0 + i * step, b = a + step;
        double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        // Control points lie along the tangents at both ends. On a unit circle from 0 to 90
        // degrees they are (1, 0.552) and (0.552, 1), and the piece ends at (0, 1).
        AddPoint(cx + rx * (ca - k * sa), cy + ry * (sa + k * ca), PathPointTypeBezier);
        AddPoint(cx + rx * (cb + k * sb), cy + ry * (sb - k * cb), PathPointTypeBezier);
        AddPoint(cx + rx * cb, cy + ry * sb, PathPointTypeBezier);
    }
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    AppendArcBeziers(x, y, width, height, startAngle, sweepAngle, true);
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4) {
    MoveOrLineTo(pt1.X, pt1.Y);
    AddPoint(pt2.X, pt2.Y, PathPointTypeBezier);
    AddPoint(pt3.X, pt3.Y, PathPointTypeBezier);
    AddPoint(pt4.X, pt4.Y, PathPointTypeBezier);
    return Ok;
}

Status GraphicsPath::AddBeziers(const PointF* points, INT count) {
    // One start point plus three points per segment, so valid counts are 4, 7, 10 and so on.
    if (!points || count < 4 || (count - 1) % 3 != 0) return SetStatus(InvalidParameter);
    MoveOrLineTo(points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) AddPoint(points[i].X, points[i].Y, PathPointTypeBezier);
    return Ok;
}

// Draws a cardinal spline through the points as one cubic per interval. The tangent at a point
// follows the line between its two neighbours, scaled by the tension; zero tension puts the
// control points on the ends and gives straight lines. The caller must have checked count, offset
// and segments.
void GraphicsPath::AppendCurve(const PointF* p, INT count, INT offset, INT segments, REAL tension, bool closed) {
    const double t = tension / 3.0;
    auto at = [&](INT i) {
        // The remainder keeps the sign of i in C++, hence the second step: with 4 points, index -1
        // becomes 3.
        if (closed) return p[((i % count) + count) % count];
        // An open curve repeats its end points as their own missing neighbours. A partial curve
        // still uses real neighbours outside its range, so its shape matches that part of the
        // whole curve.
        return p[std::clamp(i, 0, count - 1)];
    };
    if (closed) {
        m_startNewFigure = true;
        MoveOrLineTo(p[0].X, p[0].Y);
    } else {
        MoveOrLineTo(p[offset].X, p[offset].Y);
    }
    for (INT i = offset; i < offset + segments; ++i) {
        PointF a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        // With tension 0.5 and points at x = 0, 6, 12 and 18, t is 1/6 and the middle interval
        // gets controls at 8 and 10, evenly spaced between 6 and 12.
        AddPoint(b.X + t * (c.X - a.X), b.Y + t * (c.Y - a.Y), PathPointTypeBezier);
        AddPoint(c.X - t * (d.X - b.X), c.Y - t * (d.Y - b.Y), PathPointTypeBezier);
        AddPoint(c.X, c.Y, PathPointTypeBezier);
    }
    if (closed) CloseFigure();
}

Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension) {
    if (!points || count < 2) return SetStatus(InvalidParameter);
    AppendCurve(points, count, 0, count - 1, tension, false);
    return Ok;
}

Status GraphicsPath::AddCurve(const PointF* points, INT count, INT offset, INT numberOfSegments, REAL tension) {
    // The last interval starts at count - 2, so with 5 points and offset 2 at most 2 segments fit.
    if (!points || count < 2 || offset < 0 || numberOfSegments < 1 || offset + numberOfSegments > count - 1)
        return SetStatus(InvalidParameter);
    AppendCurve(points, count, offset, numberOfSegments, tension, false);
    return Ok;
}

Status GraphicsPath::AddClosedCurve(const PointF* points, INT count, REAL tension) {
    if (!points || count < 3) return SetStatus(InvalidParameter);
    // There are as many segments as points, because the last one runs from the final point back to
    // the first.
    AppendCurve(points, count, 0, count, tension, true);
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
    // An empty rectangle succeeds without adding anything, and returning before the flag is set
    // leaves an open figure open.
    if (r.Width == 0 || r.Height == 0) return Ok;
    m_startNewFigure = true;
    MoveOrLineTo(r.X, r.Y);
    AddPoint(r.X + r.Width, r.Y, PathPointTypeLine);
    AddPoint(r.X + r.Width, r.Y + r.Height, PathPointTypeLine);
    AddPoint(r.X, r.Y + r.Height, PathPointTypeLine);
    return CloseFigure();
}

Status GraphicsPath::AddRectangles(const RectF* rects, INT count) {
    if (!rects || count <= 0) return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) AddRectangle(rects[i]);
    return Ok;
}

// Stores 13 points: a start at the rightmost point and four quarter curves of three points each,
// the last ending where the figure began.
Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
    double rx = width / 2.0, ry = height / 2.0, cx = x + rx, cy = y + ry;
    double kx = rx * kKappa, ky = ry * kKappa;
    m_startNewFigure = true;
    MoveOrLineTo(cx + rx, cy);
    const double pts[12][2] = {{cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry},
                               {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy},
                               {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry},
                               {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}};
    for (const auto& p : pts) AddPoint(p[0], p[1], PathPointTypeBezier);
    return CloseFigure();
}

// The figure starts at the centre, the arc follows, and closing draws the second straight edge
// back to the centre.
Status GraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    m_startNewFigure = true;
    MoveOrLineTo(x + width / 2.0, y + height / 2.0);
    AppendArcBeziers(x, y, width, height, startAngle, sweepAngle, false);
    return CloseFigure();
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
    if (!points || count < 2) return SetStatus(InvalidParameter);
    m_startNewFigure = true;
    MoveOrLineTo(points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) AddPoint(points[i].X, points[i].Y, PathPointTypeLine);
    return CloseFigure();
}

Status GraphicsPath::AddPath(const GraphicsPath* adding, BOOL connect) {
    if (!adding) return SetStatus(InvalidParameter);
    if (adding->m_points.empty()) return Ok;
    size_t first = m_points.size();
    // This must be worked out before the insertion, while m_points still describes only this path.
    bool join = connect && !m_startNewFigure && !m_points.empty();
    m_points.insert(m_points.end(), adding->m_points.begin(), adding->m_points.end());
    m_types.insert(m_types.end(), adding->m_types.begin(), adding->m_types.end());
    // Turning the first added start point into a line point merges its figure with the open one.
    // Later figures in the added path keep their own start points.
    if (join) m_types[first] = (m_types[first] & ~PathPointTypePathTypeMask) | PathPointTypeLine;
    m_startNewFigure = adding->m_startNewFigure;
    return Ok;
}

Status GraphicsPath::Transform(const Matrix* matrix) {
    // A null matrix counts as the identity.
    if (!matrix) return Ok;
    matrix->TransformPoints(m_points.data(), INT(m_points.size()));
    return Ok;
}

Status GraphicsPath::Flatten(const Matrix* matrix, REAL flatness) {
    // The polylines are taken before the arrays are cleared, since they are built from them.
    // m_startNewFigure is left alone, so a figure that was open can still be continued.
    auto figures = detail::FlattenFigures(m_points, m_types, matrix ? matrix->Elements() : nullptr, flatness);
    m_points.clear();
    m_types.clear();
    for (const auto& f : figures) {
        for (size_t i = 0; i < f.pts.size(); ++i)
            AddPoint(f.pts[i].x, f.pts[i].y, i == 0 ? PathPointTypeStart : PathPointTypeLine);
        if (f.closed && !m_types.empty()) m_types.back() |= PathPointTypeCloseSubpath;
    }
    return Ok;
}

// Covers the stroke with overlapping closed polygons: a rectangle per segment, discs at the joints
// and, for open figures, pieces for the caps. Nothing is merged; the winding fill mode set at the
// end makes them read as one shape.
Status GraphicsPath::Widen(const Pen* pen, const Matrix* matrix, REAL flatness) {
    if (!pen) return SetStatus(InvalidParameter);
    auto figures = detail::FlattenFigures(m_points, m_types, matrix ? matrix->Elements() : nullptr, flatness);
    // Keeps the stroke at least one unit wide, so a pen of width 0 still gives a half-width of
    // 0.5.
    const double hw = std::max(0.5, double(pen->GetWidth()) / 2);
    const bool roundEnds = pen->GetStartCap() == LineCapRound || pen->GetEndCap() == LineCapRound;
    const bool squareEnds = pen->GetStartCap() == LineCapSquare || pen->GetEndCap() == LineCapSquare;
    m_points.clear();
    m_types.clear();
    m_startNewFigure = true;
    // Each piece is added clockwise so the winding fill shows their union.
    auto addPolygon = [this](std::vector<detail::DPoint> pts) {
        // Twice the signed area, positive for clockwise order with y pointing down. Overlapping
        // pieces that turned opposite ways would cancel to zero and leave holes. The list must not
        // be empty, because the last type is flagged below.
        double area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % pts.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0) std::reverse(pts.begin(), pts.end());
        for (size_t i = 0; i < pts.size(); ++i)
            AddPoint(pts[i].x, pts[i].y, i == 0 ? PathPointTypeStart : PathPointTypeLine);
        m_types.back() |= PathPointTypeCloseSubpath;
    };
    auto addDisc = [&](const detail::DPoint& c) {
        std::vector<detail::DPoint> pts;
        for (int i = 0; i < 16; ++i)
            pts.push_back({c.x + hw * std::cos(i * kPi / 8), c.y + hw * std::sin(i * kPi / 8)});
        addPolygon(pts);
    };
    for (const auto& f : figures) {
        std::vector<detail::DPoint> pts = f.pts;
        // Repeating the first point lets the loop below handle the closing edge as well. With two
        // points that edge would only retrace the first.
        if (f.closed && pts.size() > 2) pts.push_back(pts.front());
        if (pts.size() == 1) addDisc(pts[0]);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            detail::DPoint a = pts[i], b = pts[i + 1];
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // A zero length has no direction and would divide by zero below.
            if (len == 0) continue;
            // The normal is the direction turned by a quarter and scaled to hw. From (0,0) to
            // (10,0) with hw 2 it is (0, 2), giving corners (0,2), (10,2), (10,-2) and (0,-2);
            // their area sum is -80, so addPolygon reverses them.
            double ux = dx / len, uy = dy / len, nx = -uy * hw, ny = ux * hw;
            // Square caps lengthen the first and last segments of an open figure by half the
            // width.
            if (!f.closed && squareEnds) {
                if (i == 0) a = {a.x - ux * hw, a.y - uy * hw};
                if (i + 2 == pts.size()) b = {b.x + ux * hw, b.y + uy * hw};
            }
            addPolygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
            // The disc fills the wedge between two rectangles that meet at an angle. In a closed
            // figure the last point is the first one, so that corner is covered too.
            if (i + 2 < pts.size() || f.closed) addDisc(pts[i + 1]);
        }
        if (!f.closed && roundEnds && pts.size() > 1) {
            addDisc(pts.front());
            addDisc(pts.back());
        }
    }
    m_fillMode = FillModeWinding;
    m_startNewFigure = true;
    return Ok;
}

// Measures the flattened curves rather than their control points, which can lie well outside. An
// empty path gives a zero rectangle and Ok.
Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
    if (!bounds) return SetStatus(InvalidParameter);
    auto figures = detail::FlattenFigures(m_points, m_types, matrix ? matrix->Elements() : nullptr, 0.1);
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& f : figures)
        for (const auto& p : f.pts) {
            // The first point seeds the box; otherwise a path far from the origin would be
            // stretched to include (0, 0).
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    // Half the width is added on every side: x from 0 to 10 with a pen of 4 becomes -2 to 12, a
    // width of 14.
    if (any && pen) {
        double hw = pen->GetWidth() / 2.0;
        x0 -= hw;
        y0 -= hw;
        x1 += hw;
        y1 += hw;
    }
    *bounds = RectF(REAL(x0), REAL(y0), REAL(x1 - x0), REAL(y1 - y0));
    return Ok;
}

// The path's fill mode decides for overlapping figures. The Graphics argument is not used.
BOOL GraphicsPath::IsVisible(REAL x, REAL y, const Graphics*) const {
    auto figures = detail::FlattenFigures(m_points, m_types, nullptr, 0.25);
    return detail::PolylinesContain(figures, x, y, m_fillMode) ? TRUE : FALSE;
}

// Tests the distance to the line itself, so a point deep inside a closed figure does not count. A
// null pen also returns FALSE, and only the status tells that apart from a miss.
BOOL GraphicsPath::IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics*) const {
    if (!pen) {
        SetStatus(InvalidParameter);
        return FALSE;
    }
    auto figures = detail::FlattenFigures(m_points, m_types, nullptr, 0.25);
    double hw = std::max(0.5, double(pen->GetWidth()) / 2);
    return detail::DistanceToPolylines(figures, x, y) <= hw ? TRUE : FALSE;
}

Status GraphicsPath::GetPathPoints(PointF* points, INT count) const {
    // The count is the capacity of the buffer, which must hold all the points; nothing is copied
    // otherwise.
    if (!points || count < INT(m_points.size())) return SetStatus(InsufficientBuffer);
    std::copy(m_points.begin(), m_points.end(), points);
    return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const {
    if (!types || count < INT(m_types.size())) return SetStatus(InsufficientBuffer);
    std::copy(m_types.begin(), m_types.end(), types);
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* lastPoint) const {
    // An empty path has no last point and is reported as a bad parameter.
    if (!lastPoint || m_points.empty()) return SetStatus(InvalidParameter);
    *lastPoint = m_points.back();
    return Ok;
}

}  // namespace Gdiplus
