/*
 * Pure calculations on points, rectangles and ARGB colours; apart from ScalePoints and the output
 * references of ColorToHSV, results are returned as new values. Integer rectangles go through
 * 64-bit sums that are cut back to 32 bits, float rectangles are calculated directly. The colour
 * functions take a packed colour apart by bit shifts, and blending puts the channels together
 * again.
 */
#include "core/ColourGeometry.h"

#include <algorithm>
#include <cmath>

using Gdiplus::ARGB;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

// Integer rectangles wrap as 32-bit arithmetic does: sums are taken in 64 bits and cut back.
std::int32_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(v); }

// Only an exact zero counts as empty. A negative size does not, so such a rectangle enters the
// union with its far edge before its origin.
bool IsEmptyForUnion(const RectF& r) { return r.Width == 0 || r.Height == 0; }
bool IsEmptyForUnion(const Rect& r) { return r.Width == 0 || r.Height == 0; }

std::uint32_t Channel(ARGB colour, int shift) { return (colour >> shift) & 0xFF; }

// Works in float so that b may be smaller than a. Both limits are tested before the cast, because
// converting an out-of-range float to an unsigned integer is undefined. Halfway from 0 to 255 is
// 127.5, which becomes 127.
std::uint32_t BlendChannel(std::uint32_t a, std::uint32_t b, float factor) {
    float c = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * factor;
    if (c > 255.0f) return 255;
    if (!(c > 0.0f)) return 0;  // also a result that is not a number
    return static_cast<std::uint32_t>(c);
}

}  // namespace

PointF ScalePointF(const PointF& point, float factor) { return PointF(point.X * factor, point.Y * factor); }

void ScalePoints(std::span<PointF> points, float factor) {
    for (PointF& p : points) p = ScalePointF(p, factor);
}

RectF ScaleRectF(const RectF& rect, float factor, bool scaleOrigin) {
    RectF r(rect.X, rect.Y, rect.Width * factor, rect.Height * factor);
    if (scaleOrigin) {
        r.X *= factor;
        r.Y *= factor;
    }
    return r;
}

PointF MultiplyPointF(const PointF& a, const PointF& b) { return PointF(a.X * b.X, a.Y * b.Y); }

Rect NormalizeRectI(const Rect& rect) {
    Rect r = rect;
    if (r.Width < 0) {
        // The origin must move while the width is still negative: x 10 with width -4 becomes x 6
        // with width 4.
        r.X = Wrap32(std::int64_t{r.X} + r.Width);
        r.Width = Wrap32(-std::int64_t{r.Width});
    }
    if (r.Height < 0) {
        r.Y = Wrap32(std::int64_t{r.Y} + r.Height);
        r.Height = Wrap32(-std::int64_t{r.Height});
    }
    return r;
}

RectF NormalizeRectF(const RectF& rect) {
    RectF r = rect;
    if (r.Width < 0) {
        r.X += r.Width;
        r.Width = -r.Width;
    }
    if (r.Height < 0) {
        r.Y += r.Height;
        r.Height = -r.Height;
    }
    return r;
}

Rect UnionRectI(const Rect& a, const Rect& b) {
    if (IsEmptyForUnion(a)) return b;
    if (IsEmptyForUnion(b)) return a;
    std::int64_t left = std::min(a.X, b.X);
    std::int64_t top = std::min(a.Y, b.Y);
    // Far edges are compared in 64 bits, so one beyond the 32-bit range still counts as the
    // larger; only the final values wrap.
    std::int64_t right = std::max(std::int64_t{a.X} + a.Width, std::int64_t{b.X} + b.Width);
    std::int64_t bottom = std::max(std::int64_t{a.Y} + a.Height, std::int64_t{b.Y} + b.Height);
    return Rect(Wrap32(left), Wrap32(top), Wrap32(right - left), Wrap32(bottom - top));
}

RectF UnionRectF(const RectF& a, const RectF& b) {
    if (IsEmptyForUnion(a)) return b;
    if (IsEmptyForUnion(b)) return a;
    float left = std::min(a.X, b.X);
    float top = std::min(a.Y, b.Y);
    float right = std::max(a.X + a.Width, b.X + b.Width);
    float bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return RectF(left, top, right - left, bottom - top);
}

RectF RoundRectF(const RectF& rect) {
    return RectF(std::round(rect.X), std::round(rect.Y), std::round(rect.Width), std::round(rect.Height));
}

// Unlike the unions, this has no test for emptiness: a rectangle of size zero still contributes
// its origin. From (10, 10, 0, 0) and the point (4, 12) comes (4, 10, 6, 2).
RectF ExtendRectToPoint(const RectF& rect, const PointF& point) {
    float left = std::min(rect.X, point.X);
    float top = std::min(rect.Y, point.Y);
    float right = std::max(rect.X + rect.Width, point.X);
    float bottom = std::max(rect.Y + rect.Height, point.Y);
    return RectF(left, top, right - left, bottom - top);
}

RectF AlignRectF(const RectF& size, const RectF& box, int horizontalAlign, int verticalAlign) {
    auto place = [](float start, float extent, float length, int align) {
        if (align == 0) return start;
        if (align == 2) return start + extent - length;
        // A length of 30 in an extent of 100 starts 35 in. A length of 120 starts at -10, sticking
        // out equally on both sides.
        return start + (extent - length) * 0.5f;
    };
    return RectF(place(box.X, box.Width, size.Width, horizontalAlign),
                 place(box.Y, box.Height, size.Height, verticalAlign), size.Width, size.Height);
}

void ColorToHSV(ARGB colour, std::int32_t& hue, std::int32_t& saturation, std::int32_t& value) {
    double r = Channel(colour, 16) / 255.0;
    double g = Channel(colour, 8) / 255.0;
    double b = Channel(colour, 0) / 255.0;
    double max = std::max({r, g, b});
    double min = std::min({r, g, b});
    double delta = max - min;

    double s = max > 0 ? delta / max : 0.0;
    double h = 0.0;
    if (delta != 0) {
        // Exact comparison works because max is a copy of one of the three. The offsets 0, 2 and 4
        // put red, green and blue at 0, 120 and 240 degrees.
        if (r == max)
            h = (g - b) / delta;
        else if (g == max)
            h = (b - r) / delta + 2;
        else
            h = (r - g) / delta + 4;
        // Red as the largest channel with more blue than green gives a negative angle: 0xFFFF0080
        // yields about -30.1, which turns into 329.9 and rounds to 330.
        h *= 60;
        while (h < 0) h += 360;
        while (h > 360) h -= 360;
    }
    // Rounding comes after the wrap, so 0xFFFF0001, at about 359.8 degrees, reports 360 and not 0.
    hue = static_cast<std::int32_t>(h + 0.5);
    saturation = static_cast<std::int32_t>(s * 255 + 0.5);
    value = static_cast<std::int32_t>(max * 255 + 0.5);
}

ARGB InterpolateColor(ARGB a, ARGB b, float factor) {
    ARGB result = 0;
    for (int shift : {24, 16, 8, 0}) result |= BlendChannel(Channel(a, shift), Channel(b, shift), factor) << shift;
    return result;
}

float ColorLuminance(ARGB colour) {
    float r = static_cast<float>(Channel(colour, 16));
    float g = static_cast<float>(Channel(colour, 8));
    float b = static_cast<float>(Channel(colour, 0));
    // The weights add up to 1, so the division by 255 maps white to 1; pure green gives 0.59.
    return (0.3f * r + 0.59f * g + 0.11f * b) / 255.0f;
}
