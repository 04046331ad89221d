/*
 * Builds a closed boundary of straight edges from the points or path given, finds its centre, and
 * paints it as a cairo mesh whose colours run from the edge inwards. InitBoundary runs from the
 * constructors and fills m_boundary and m_boundaryIndex side by side; CreatePattern later joins
 * them with the colours, blend, focus scales and transform current at that time. A brush refused
 * by its constructor keeps an empty boundary, for which GetRectangle gives an empty rectangle and
 * CreatePattern an empty mesh.
 */
#include "platform/gdiplus/PathGradientBrush.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/CairoHelpers.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/PathGeometry.h"

namespace Gdiplus {

PathGradientBrush::PathGradientBrush(const PointF* points, INT count, WrapMode wrapMode)
    : Brush(BrushTypePathGradient), m_wrapMode(wrapMode) {
    if (!points || count < 2) {
        SetStatus(OutOfMemory);
        return;
    }
    GraphicsPath path;
    path.AddLines(points, count);
    path.CloseFigure();
    InitBoundary(path);
}

PathGradientBrush::PathGradientBrush(const GraphicsPath* path) : Brush(BrushTypePathGradient) {
    if (!path || path->GetPointCount() < 2) {
        SetStatus(OutOfMemory);
        return;
    }
    InitBoundary(*path);
}

void PathGradientBrush::InitBoundary(const GraphicsPath& path) {
    const auto& pts = path.Points();
    const auto& types = path.Types();
    for (size_t i = 0; i < pts.size(); ++i) {
        BYTE kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeBezier && i + 2 < pts.size() && !m_boundary.empty()) {
            std::vector<detail::DPoint> flat;
            // p0 refers into m_boundary, so it is valid only until the emplace_back below.
            const PointF& p0 = m_boundary.back();
            detail::FlattenBezier({p0.X, p0.Y}, {pts[i].X, pts[i].Y}, {pts[i + 1].X, pts[i + 1].Y},
                                  {pts[i + 2].X, pts[i + 2].Y}, 0.25, flat);
            for (const auto& f : flat) {
                m_boundary.emplace_back(REAL(f.x), REAL(f.y));
                // Every point cut from a curve takes the index of the curve's end point, so
                // surroundAt gives them all that point's colour.
                m_boundaryIndex.push_back(INT(i + 2));
            }
            i += 2;
        } else {
            m_boundary.push_back(pts[i]);
            m_boundaryIndex.push_back(INT(i));
        }
    }
    // The centre is the boundary's centroid (its area centre; the mean point when it has no area).
    double a = 0, cx = 0, cy = 0;
    const size_t n = m_boundary.size();
    for (size_t i = 0; i < n; ++i) {
        const PointF& p = m_boundary[i];
        const PointF& q = m_boundary[(i + 1) % n];
        // The cross products add up to a, twice the signed area; the centroid divides by six
        // areas, hence 3 * a, and the sign cancels for either direction. The square from (0, 0) to
        // (10, 10) gives a = 200 and cx = 3000, so the centre's X is 3000 / 600 = 5.
        double c = double(p.X) * q.Y - double(q.X) * p.Y;
        a += c;
        cx += (p.X + q.X) * c;
        cy += (p.Y + q.Y) * c;
    }
    // Points on one line enclose no area, and dividing by a near zero would throw the centre far
    // off.
    if (std::abs(a) > 1e-9) {
        m_center = PointF(REAL(cx / (3 * a)), REAL(cy / (3 * a)));
    } else {
        double sx = 0, sy = 0;
        for (const auto& p : m_boundary) {
            sx += p.X;
            sy += p.Y;
        }
        m_center = PointF(REAL(sx / n), REAL(sy / n));
    }
}

Status PathGradientBrush::SetCenterColor(const Color& color) {
    m_centerColor = color;
    return Ok;
}
Status PathGradientBrush::GetCenterColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    *color = m_centerColor;
    return Ok;
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, INT* count) {
    // At least one colour is required because surroundAt computes size() - 1.
    if (!colors || !count || *count < 1 || *count > GetPointCount()) return SetStatus(InvalidParameter);
    m_surround.assign(colors, colors + *count);
    return Ok;
}

// On entry count is the room in colors, and on success it becomes the number written.
Status PathGradientBrush::GetSurroundColors(Color* colors, INT* count) const {
    if (!colors || !count || *count < INT(m_surround.size())) return SetStatus(InsufficientBuffer);
    std::copy(m_surround.begin(), m_surround.end(), colors);
    *count = INT(m_surround.size());
    return Ok;
}

Status PathGradientBrush::SetCenterPoint(const PointF& point) {
    m_center = point;
    return Ok;
}
Status PathGradientBrush::GetCenterPoint(PointF* point) const {
    if (!point) return SetStatus(InvalidParameter);
    *point = m_center;
    return Ok;
}

// The scales shrink the boundary about the centre to give the focus outline: 0 collapses an axis
// onto the centre, 0.5 makes it half as wide, and 1 leaves it at the boundary.
Status PathGradientBrush::SetFocusScales(REAL xScale, REAL yScale) {
    m_focusX = xScale;
    m_focusY = yScale;
    return Ok;
}
Status PathGradientBrush::GetFocusScales(REAL* xScale, REAL* yScale) const {
    if (!xScale || !yScale) return SetStatus(InvalidParameter);
    *xScale = m_focusX;
    *yScale = m_focusY;
    return Ok;
}

// The bounds are those of the flattened outline, without control points or the transform.
Status PathGradientBrush::GetRectangle(RectF* rect) const {
    if (!rect) return SetStatus(InvalidParameter);
    if (m_boundary.empty()) {
        *rect = RectF();
        return Ok;
    }
    REAL x0 = m_boundary[0].X, y0 = m_boundary[0].Y, x1 = x0, y1 = y0;
    for (const auto& p : m_boundary) {
        x0 = std::min(x0, p.X);
        y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X);
        y1 = std::max(y1, p.Y);
    }
    *rect = RectF(x0, y0, x1 - x0, y1 - y0);
    return Ok;
}

Status PathGradientBrush::SetBlend(const REAL* f, const REAL* p, INT count) {
    return SetStatus(m_blend.SetBlend(f, p, count));
}
Status PathGradientBrush::GetBlend(REAL* f, REAL* p, INT count) const {
    return SetStatus(m_blend.GetBlend(f, p, count));
}
Status PathGradientBrush::SetBlendBellShape(REAL focus, REAL scale) {
    return SetStatus(m_blend.SetBell(focus, scale));
}
Status PathGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale) {
    return SetStatus(m_blend.SetTriangular(focus, scale));
}
Status PathGradientBrush::SetInterpolationColors(const Color* c, const REAL* p, INT count) {
    return SetStatus(m_blend.SetPresetColors(c, p, count));
}

Status PathGradientBrush::SetWrapMode(WrapMode wrapMode) {
    // Clamp is accepted here, unlike in LinearGradientBrush.
    if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp) return SetStatus(InvalidParameter);
    m_wrapMode = wrapMode;
    return Ok;
}

Status PathGradientBrush::SetTransform(const Matrix* matrix) {
    if (!matrix) return SetStatus(InvalidParameter);
    m_transform.SetElementsD(matrix->Elements());
    return Ok;
}
Status PathGradientBrush::GetTransform(Matrix* matrix) const {
    if (!matrix) return SetStatus(InvalidParameter);
    matrix->SetElementsD(m_transform.Elements());
    return Ok;
}
Status PathGradientBrush::ResetTransform() { return m_transform.Reset(); }
Status PathGradientBrush::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    return SetStatus(m_transform.Multiply(matrix, order));
}
Status PathGradientBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    return m_transform.Translate(dx, dy, order);
}
Status PathGradientBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    return m_transform.Scale(sx, sy, order);
}
Status PathGradientBrush::RotateTransform(REAL angle, MatrixOrder order) {
    return m_transform.Rotate(angle, order);
}

// The caller must release the returned pattern with cairo_pattern_destroy, the empty one included.
cairo_pattern_t* PathGradientBrush::CreatePattern(const double*) const {
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    const size_t n = m_boundary.size();
    if (n < 2) return mesh;
    const ARGB center = m_centerColor.GetValue();
    auto surroundAt = [&](size_t i) {
        // When there are fewer colours than path points, the last colour serves the rest: with 2
        // colours, points 1, 2 and 3 all take the second.
        size_t k = std::min<size_t>(size_t(m_boundaryIndex[i]), m_surround.size() - 1);
        return m_surround[k].GetValue();
    };
    // Rings between consecutive stops; ring position 0 is the boundary, 1 the focus boundary.
    const auto stops = m_blend.Stops(0, 0xFFFFFFFF);
    const bool preset = GetInterpolationColorCount() > 0;
    auto colorAt = [&](size_t i, size_t k) {
        // Preset colours replace both the surround and the centre colours.
        if (preset) return stops[k].color;
        // Stops was given 0 and white as its end colours, so the low byte of a stop serves as the
        // blend factor: 0x80 gives about 0.502.
        double f = ((stops[k].color & 0xff) / 255.0);
        return detail::LerpArgb(surroundAt(i), center, f);
    };
    auto pointAt = [&](size_t i, double s) {
        const PointF& b = m_boundary[i];
        // (ix, iy) is the boundary point scaled towards the centre. With centre (50, 50), focus
        // scales of 0.2 and boundary point (0, 50) it is (40, 50), and s = 0.5 lands on (20, 50).
        double ix = m_center.X + m_focusX * (b.X - m_center.X), iy = m_center.Y + m_focusY * (b.Y - m_center.Y);
        return detail::DPoint{b.X + s * (ix - b.X), b.Y + s * (iy - b.Y)};
    };
    auto corner = [&](unsigned idx, detail::DPoint p, ARGB c) {
        // A mesh patch must open with move_to; three line_to calls follow, and end_patch closes
        // the last side.
        if (idx == 0)
            cairo_mesh_pattern_move_to(mesh, p.x, p.y);
        else
            cairo_mesh_pattern_line_to(mesh, p.x, p.y);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, idx, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                                 (c & 0xff) / 255.0, (c >> 24) / 255.0);
    };
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        // Each boundary edge gets one patch per pair of neighbouring stops. With both focus scales
        // 0, corners 2 and 3 meet at the centre when s1 is 1, and the patch becomes a triangle.
        for (size_t k = 0; k + 1 < stops.size(); ++k) {
            double s0 = stops[k].position, s1 = stops[k + 1].position;
            cairo_mesh_pattern_begin_patch(mesh);
            corner(0, pointAt(i, s0), colorAt(i, k));
            corner(1, pointAt(j, s0), colorAt(j, k));
            corner(2, pointAt(j, s1), colorAt(j, k + 1));
            corner(3, pointAt(i, s1), colorAt(i, k + 1));
            cairo_mesh_pattern_end_patch(mesh);
        }
        // The focus area is filled with the last stop's colour by triangles, corners 0 and 3 both
        // being the centre. With both scales 0 it is a single point and needs none.
        if (m_focusX != 0 || m_focusY != 0) {
            ARGB inner = colorAt(i, stops.size() - 1);
            cairo_mesh_pattern_begin_patch(mesh);
            corner(0, {m_center.X, m_center.Y}, inner);
            corner(1, pointAt(i, 1), inner);
            corner(2, pointAt(j, 1), inner);
            corner(3, {m_center.X, m_center.Y}, inner);
            cairo_mesh_pattern_end_patch(mesh);
        }
    }
    detail::SetPatternTransform(mesh, m_transform);
    return mesh;
}

}  // namespace Gdiplus
