/*
 * Computes the rectangles that gestures repaint, rounding outwards so that partly covered pixels
 * are included. United and Covering treat a rectangle as empty only when neither side is positive,
 * so a straight line still counts; UnitedAreas asks for both sides to be positive.
 */
#include "editor/gestures/GestureGeometry.h"

#include <algorithm>
#include <cmath>

using Gdiplus::INT;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

Rect CoveringRect(const RectF& a, const RectF& b) {
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const float x1 = std::max(a.GetRight(), b.GetRight()), y1 = std::max(a.GetBottom(), b.GetBottom());
    // From x 2.3 to 5.1, left is 2 - 1 = 1 and the right edge 6 + 1 = 7, giving a width of 6.
    const INT left = INT(std::floor(x0)) - 1, top = INT(std::floor(y0)) - 1;
    return Rect(left, top, INT(std::ceil(x1)) + 1 - left, INT(std::ceil(y1)) + 1 - top);
}

Rect Covering(const RectF& r) {
    if (r.Width <= 0 && r.Height <= 0) return Rect();
    const int x0 = int(std::floor(r.X)), y0 = int(std::floor(r.Y));
    return Rect(x0, y0, int(std::ceil(r.GetRight())) - x0, int(std::ceil(r.GetBottom())) - y0);
}

RectF Span(std::initializer_list<PointF> points) {
    // The reversed start values let the first point set all four edges. An empty list leaves
    // negative sizes, which United and Covering take as empty.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const PointF& p : points) {
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    }
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

RectF Grown(const RectF& r, float by) { return RectF(r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by); }

RectF United(const RectF& a, const RectF& b) {
    // Without this test an empty rectangle at the origin would stretch the union to (0, 0).
    if (a.Width <= 0 && a.Height <= 0) return b;
    if (b.Width <= 0 && b.Height <= 0) return a;
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return RectF(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}

bool HasArea(const RectF& r) { return r.Width > 0 && r.Height > 0; }

RectF UnitedAreas(const RectF& a, const RectF& b) {
    if (!HasArea(a)) return b;
    if (!HasArea(b)) return a;
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return RectF(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}
