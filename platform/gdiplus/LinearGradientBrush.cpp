/*
 * Reduces each way of describing a linear gradient to one line, m_start to m_end, when the brush
 * is built, and turns that line into a cairo pattern on demand. The setters change the colours,
 * blend, wrap mode or transform and never move the line. CreatePattern reads that state afresh at
 * each call, so a change shows in patterns made afterwards and not in those already handed out.
 */
#include "platform/gdiplus/LinearGradientBrush.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdiplus/CairoHelpers.h"

namespace Gdiplus {

// The rectangle is the box around the two points, so a level line from (10, 20) to (110, 20) gives
// a height of 0. Equal points leave no direction and set OutOfMemory.
LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : Brush(BrushTypeLinearGradient), m_start(p1), m_end(p2), m_colors{c1, c2} {
    m_rect = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::abs(p2.X - p1.X), std::abs(p2.Y - p1.Y));
    if (p1.Equals(p2)) SetStatus(OutOfMemory);
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient), m_rect(rect), m_colors{c1, c2} {
    static constexpr double kAngles[] = {0, 90, 45, 135};
    // An unknown mode falls back to index 0 to keep the table read in range, and InvalidParameter
    // is set once the line is built. Only the two diagonals, indexes 2 and 3, are scalable.
    int m = (mode >= 0 && mode <= 3) ? int(mode) : 0;
    InitFromAngle(rect, kAngles[m], m >= 2);
    if (mode < 0 || mode > 3) SetStatus(InvalidParameter);
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                                         BOOL isAngleScalable)
    : Brush(BrushTypeLinearGradient), m_rect(rect), m_colors{c1, c2} {
    InitFromAngle(rect, angle, isAngleScalable != FALSE);
}

void LinearGradientBrush::InitFromAngle(const RectF& rect, double angle, bool scalable) {
    if (rect.Width == 0 || rect.Height == 0) SetStatus(OutOfMemory);
    double r = angle * std::numbers::pi / 180.0;
    double dx = std::cos(r), dy = std::sin(r);
    // At quarter turns cos or sin can come out near 6e-17 instead of 0, which would tilt the line
    // slightly.
    if (std::fmod(angle, 90.0) == 0) {
        dx = std::round(dx);
        dy = std::round(dy);
    }
    // A scalable angle is meant in the unit square; its isolines keep their direction under the
    // rectangle's scaling, so the gradient direction follows the inverse transpose.
    if (scalable && rect.Width != 0 && rect.Height != 0) {
        dx /= rect.Width;
        dy /= rect.Height;
        // The direction must have length 1 again, because the projections below are distances that
        // get multiplied by it.
        double len = std::hypot(dx, dy);
        dx /= len;
        dy /= len;
    }
    double cx = rect.X + rect.Width / 2.0, cy = rect.Y + rect.Height / 2.0;
    double lo = 0, hi = 0;
    const double corners[4][2] = {{rect.X, rect.Y},
                                  {rect.X + rect.Width, rect.Y},
                                  {rect.X, rect.Y + rect.Height},
                                  {rect.X + rect.Width, rect.Y + rect.Height}};
    // Each corner is projected onto the direction through the centre, and the extremes become the
    // ends of the line. For a scalable 45 degrees on a 200 by 100 rectangle at the origin, the
    // direction is about (0.447, 0.894) and lo about -89.4, so the line starts at (60, -30), on
    // the isoline through corner (0, 0).
    for (const auto& c : corners) {
        double p = (c[0] - cx) * dx + (c[1] - cy) * dy;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    m_start = PointF(REAL(cx + dx * lo), REAL(cy + dy * lo));
    m_end = PointF(REAL(cx + dx * hi), REAL(cy + dy * hi));
}

Status LinearGradientBrush::SetLinearColors(const Color& color1, const Color& color2) {
    m_colors[0] = color1;
    m_colors[1] = color2;
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
    if (!colors) return SetStatus(InvalidParameter);
    colors[0] = m_colors[0];
    colors[1] = m_colors[1];
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const {
    if (!rect) return SetStatus(InvalidParameter);
    *rect = m_rect;
    return Ok;
}

Status LinearGradientBrush::SetBlend(const REAL* f, const REAL* p, INT count) {
    return SetStatus(m_blend.SetBlend(f, p, count));
}
Status LinearGradientBrush::GetBlend(REAL* f, REAL* p, INT count) const {
    return SetStatus(m_blend.GetBlend(f, p, count));
}
Status LinearGradientBrush::SetBlendBellShape(REAL focus, REAL scale) {
    return SetStatus(m_blend.SetBell(focus, scale));
}
Status LinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale) {
    return SetStatus(m_blend.SetTriangular(focus, scale));
}
Status LinearGradientBrush::SetInterpolationColors(const Color* c, const REAL* p, INT count) {
    return SetStatus(m_blend.SetPresetColors(c, p, count));
}

Status LinearGradientBrush::SetWrapMode(WrapMode wrapMode) {
    // Clamp is refused, so CreatePattern has only tiling and the flip modes to tell apart.
    if (wrapMode < WrapModeTile || wrapMode >= WrapModeClamp) return SetStatus(InvalidParameter);
    m_wrapMode = wrapMode;
    return Ok;
}

Status LinearGradientBrush::SetTransform(const Matrix* matrix) {
    if (!matrix) return SetStatus(InvalidParameter);
    m_transform.SetElementsD(matrix->Elements());
    return Ok;
}
Status LinearGradientBrush::GetTransform(Matrix* matrix) const {
    if (!matrix) return SetStatus(InvalidParameter);
    matrix->SetElementsD(m_transform.Elements());
    return Ok;
}
Status LinearGradientBrush::ResetTransform() { return m_transform.Reset(); }
Status LinearGradientBrush::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    return SetStatus(m_transform.Multiply(matrix, order));
}
Status LinearGradientBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    return m_transform.Translate(dx, dy, order);
}
Status LinearGradientBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    return m_transform.Scale(sx, sy, order);
}
Status LinearGradientBrush::RotateTransform(REAL angle, MatrixOrder order) {
    return m_transform.Rotate(angle, order);
}

// The caller gets a new pattern and must release it with cairo_pattern_destroy.
cairo_pattern_t* LinearGradientBrush::CreatePattern(const double*) const {
    cairo_pattern_t* p = cairo_pattern_create_linear(m_start.X, m_start.Y, m_end.X, m_end.Y);
    for (const auto& s : m_blend.Stops(m_colors[0].GetValue(), m_colors[1].GetValue()))
        detail::AddStopArgb(p, s.position, s.color);
    // The flip modes all become a reflection, since a linear gradient varies along one axis only.
    cairo_pattern_set_extend(p, m_wrapMode == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
    detail::SetPatternTransform(p, m_transform);
    return p;
}

}  // namespace Gdiplus
