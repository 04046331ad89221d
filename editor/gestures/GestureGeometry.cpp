#include "editor/gestures/GestureGeometry.h"

#include <algorithm>
#include <cmath>

using Gdiplus::INT;

Gdiplus::Rect CoveringRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const float x1 = std::max(a.GetRight(), b.GetRight()), y1 = std::max(a.GetBottom(), b.GetBottom());
    const INT left = INT(std::floor(x0)) - 1, top = INT(std::floor(y0)) - 1;
    return Gdiplus::Rect(left, top, INT(std::ceil(x1)) + 1 - left, INT(std::ceil(y1)) + 1 - top);
}
