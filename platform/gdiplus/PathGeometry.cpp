/*
 * Turns paths into straight-line figures and answers fill and distance questions about them.
 * FlattenFigures walks the point and type arrays, sending curves through FlattenBezier to the
 * recursive Subdivide, and the two query functions then work on plain vertex lists. No state is
 * kept between calls.
 */
#include "platform/gdiplus/PathGeometry.h"

#include <cmath>
#include <limits>

namespace Gdiplus::detail {
namespace {

double DistToSegment(double px, double py, const DPoint& a, const DPoint& b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is the projection onto the segment, clamped to its ends below. A zero-length segment takes
    // t = 0, which gives the distance to a.
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

void Subdivide(DPoint p0, DPoint p1, DPoint p2, DPoint p3, double tol2, int depth, std::vector<DPoint>& out) {
    // Flat enough when both control points lie close to the chord.
    double dx = p3.x - p0.x, dy = p3.y - p0.y;
    double len2 = dx * dx + dy * dy;
    auto dist2 = [&](const DPoint& p) {
        if (len2 == 0) return (p.x - p0.x) * (p.x - p0.x) + (p.y - p0.y) * (p.y - p0.y);
        double c = (p.x - p0.x) * dy - (p.y - p0.y) * dx;
        return c * c / len2;
    };
    // The depth limit bounds a curve at 65536 pieces when the tolerance cannot be met. Only p3 is
    // written, as p0 is already the end of the previous piece or the caller's own point.
    if (depth >= 16 || (dist2(p1) <= tol2 && dist2(p2) <= tol2)) {
        out.push_back(p3);
        return;
    }
    DPoint a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    DPoint d{(a.x + b.x) / 2, (a.y + b.y) / 2}, e{(b.x + c.x) / 2, (b.y + c.y) / 2};
    DPoint m{(d.x + e.x) / 2, (d.y + e.y) / 2};
    // The left half goes first so that points come out in curve order.
    Subdivide(p0, a, d, m, tol2, depth + 1, out);
    Subdivide(m, e, c, p3, tol2, depth + 1, out);
}

}  // namespace

void FlattenBezier(DPoint p0, DPoint p1, DPoint p2, DPoint p3, double tolerance, std::vector<DPoint>& out) {
    // Written this way, the test also replaces a NaN tolerance.
    if (!(tolerance > 0)) tolerance = 0.25;
    Subdivide(p0, p1, p2, p3, tolerance * tolerance, 0, out);
}

std::vector<Polyline> FlattenFigures(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                     const double* m, double tolerance) {
    std::vector<Polyline> figures;
    auto map = [m](const PointF& p) {
        if (!m) return DPoint{p.X, p.Y};
        return DPoint{p.X * m[0] + p.Y * m[2] + m[4], p.X * m[1] + p.Y * m[3] + m[5]};
    };
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        BYTE kind = types[i] & PathPointTypePathTypeMask;
        // The first point opens a figure whatever its type, so back() is valid in the branches
        // below.
        if (kind == PathPointTypeStart || figures.empty()) {
            figures.push_back({});
            figures.back().pts.push_back(map(points[i]));
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            DPoint p0 = figures.back().pts.back();
            FlattenBezier(p0, map(points[i]), map(points[i + 1]), map(points[i + 2]), tolerance, figures.back().pts);
            // i moves to the curve's end point, whose type is the one checked for the close flag.
            i += 2;
        } else {
            figures.back().pts.push_back(map(points[i]));
        }
        if (types[i] & PathPointTypeCloseSubpath) figures.back().closed = true;
    }
    return figures;
}

bool PolylinesContain(const std::vector<Polyline>& figures, double x, double y, FillMode mode) {
    int winding = 0, crossings = 0;
    for (const Polyline& f : figures) {
        const size_t n = f.pts.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            const DPoint& a = f.pts[i];
            const DPoint& b = f.pts[(i + 1) % n];
            // The half-open test counts an outline that crosses the ray at a vertex once, and it
            // skips level edges, so the division is never by zero. Where two nested squares run
            // the same way, a point in the inner one has 2 crossings and a winding of 2 or -2:
            // outside under the alternate rule, inside under winding.
            if ((a.y <= y) != (b.y <= y)) {
                double t = (y - a.y) / (b.y - a.y);
                if (a.x + t * (b.x - a.x) > x) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            }
        }
    }
    return mode == FillModeWinding ? winding != 0 : (crossings & 1) != 0;
}

double DistanceToPolylines(const std::vector<Polyline>& figures, double x, double y) {
    double best = std::numeric_limits<double>::max();
    for (const Polyline& f : figures) {
        const size_t n = f.pts.size();
        if (n == 1) best = std::min(best, DistToSegment(x, y, f.pts[0], f.pts[0]));
        for (size_t i = 0; i + 1 < n; ++i) best = std::min(best, DistToSegment(x, y, f.pts[i], f.pts[i + 1]));
        // With two points the closing segment would repeat the one already measured.
        if (f.closed && n > 2) best = std::min(best, DistToSegment(x, y, f.pts[n - 1], f.pts[0]));
    }
    return best;
}

}  // namespace Gdiplus::detail
