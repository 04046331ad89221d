#pragma once
// Arithmetic on the value types of drawing: ARGB colours (0xAARRGGBB), rectangles (x, y, width,
// height) and points. A rectangle whose width or height is exactly 0 is empty for the unions.
#include <cstdint>
#include <span>

#include "platform/gdiplus/GdiplusTypes.h"

Gdiplus::PointF ScalePointF(const Gdiplus::PointF& point, float factor);
// Takes a vector, an array or a pointer and count (std::span(points, count)).
void ScalePoints(std::span<Gdiplus::PointF> points, float factor);
// The origin is scaled only when scaleOrigin is set; the size always.
Gdiplus::RectF ScaleRectF(const Gdiplus::RectF& rect, float factor, bool scaleOrigin);
Gdiplus::PointF MultiplyPointF(const Gdiplus::PointF& a, const Gdiplus::PointF& b);

// A negative width or height is turned round, so the rectangle covers the same area.
Gdiplus::Rect NormalizeRectI(const Gdiplus::Rect& rect);
Gdiplus::RectF NormalizeRectF(const Gdiplus::RectF& rect);

// The smallest rectangle holding both; an empty one gives the other unchanged.
Gdiplus::Rect UnionRectI(const Gdiplus::Rect& a, const Gdiplus::Rect& b);
Gdiplus::RectF UnionRectF(const Gdiplus::RectF& a, const Gdiplus::RectF& b);
// Each of the four values rounded to the nearest whole number, halves away from zero.
Gdiplus::RectF RoundRectF(const Gdiplus::RectF& rect);
Gdiplus::RectF ExtendRectToPoint(const Gdiplus::RectF& rect, const Gdiplus::PointF& point);

// A rectangle of size's width and height placed in box: alignment 0 = left/top, 2 = right/bottom,
// anything else centred.
Gdiplus::RectF AlignRectF(const Gdiplus::RectF& size, const Gdiplus::RectF& box, int horizontalAlign,
                          int verticalAlign);

// Hue 0 to 360, saturation and value 0 to 255, rounded; alpha is ignored.
void ColorToHSV(Gdiplus::ARGB colour, std::int32_t& hue, std::int32_t& saturation, std::int32_t& value);
// Blends every channel, alpha included, by factor; the factor is not clamped (it extrapolates),
// the channels are, and their fractions are dropped.
Gdiplus::ARGB InterpolateColor(Gdiplus::ARGB a, Gdiplus::ARGB b, float factor);
// 0 for black to 1 for white.
float ColorLuminance(Gdiplus::ARGB colour);
