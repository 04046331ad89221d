/*
 * Checks free functions that convert and blend ARGB colours and that join, round, normalise, align
 * and scale rectangles and points. Tables pair inputs with worked results and one loop per test
 * runs them. GDI+ rectangles and points first go through Fields, which turns them into arrays that
 * compare element by element and exactly; the expected numbers are whole or end in .5, so float
 * holds them without error. The tests share no state and can run in any order.
 */
#include "core/ColourGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using Gdiplus::ARGB;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

// Arrays print their fields when a comparison fails.
std::array<float, 4> Fields(const RectF& r) { return {r.X, r.Y, r.Width, r.Height}; }
std::array<int, 4> Fields(const Rect& r) { return {r.X, r.Y, r.Width, r.Height}; }
std::array<float, 2> Fields(const PointF& p) { return {p.X, p.Y}; }

// Hue is in whole degrees from 0 to 360 inclusive, saturation and value run from 0 to 255. For
// 0xFF804020 the channels are 128, 64 and 32, so hue is 60 × (64 − 32) / 96 = 20 and saturation is
// 255 × 96 / 128 = 191.25. Greys have no spread between channels and must give 0 for both hue and
// saturation.
TEST(ColourGeometryColorToHSV, Cases) {
    struct Case {
        ARGB colour;
        int hue, saturation, value;
    } cases[] = {
        {0xFFFF0000, 0, 255, 255},    // red
        {0x12FF0000, 0, 255, 255},    // alpha is ignored
        {0xFF00FF00, 120, 255, 255},  // green
        {0xFF0000FF, 240, 255, 255},  // blue
        {0xFFFF00FF, 300, 255, 255},  // magenta: red and blue share the maximum
        {0xFFFFFF00, 60, 255, 255},   // yellow
        {0xFF00FFFF, 180, 255, 255},  // cyan
        {0xFF808080, 0, 0, 128},      // grey
        {0xFF000000, 0, 0, 0},
        {0xFFFFFFFF, 0, 0, 255},
        {0xFF804020, 20, 191, 128},   // saturation 191.25 rounds down
        {0xFFFF0001, 360, 255, 255},  // hue 359.76 wraps from below 0 and rounds up to 360
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that ColorToHSV leaves unwritten fails the comparison.
        std::int32_t h = -1, s = -1, v = -1;
        ColorToHSV(c.colour, h, s, v);
        EXPECT_EQ(h, c.hue) << std::hex << c.colour;
        EXPECT_EQ(s, c.saturation) << std::hex << c.colour;
        EXPECT_EQ(v, c.value) << std::hex << c.colour;
    }
}

// A channel becomes a + (b − a) × factor, limited to 0..255 and truncated. In the 0.25 row alpha
// reaches 63.75 and gives 0x3F, while red reaches 191.25 and gives 0xBF. With factor -1, 128 − 127
// leaves 1. A NaN factor must end as 0, so it may not reach a bare float-to-integer cast, whose
// result would be undefined.
TEST(ColourGeometryInterpolateColor, Cases) {
    struct Case {
        ARGB a, b;
        float factor;
        ARGB expected;
    } cases[] = {
        {0xFF000000, 0xFFFFFFFF, 0.5f, 0xFF7F7F7F},   // 127.5 is truncated
        {0xFF000000, 0xFFFFFFFF, 2.0f, 0xFFFFFFFF},   // extrapolation clamps at 255
        {0x80808080, 0xFFFFFFFF, -1.0f, 0x01010101},  // a negative factor extrapolates below a
        {0x80808080, 0xFFFFFFFF, -2.0f, 0x00000000},  // and clamps at 0
        {0x12345678, 0x9ABCDEF0, 0.0f, 0x12345678},
        {0x12345678, 0x9ABCDEF0, 1.0f, 0x9ABCDEF0},
        {0x00FF0080, 0xFF00FF80, 0.25f, 0x3FBF3F80},  // channels, alpha included, blend independently
        {0x12345678, 0x9ABCDEF0, std::numeric_limits<float>::quiet_NaN(), 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterpolateColor(c.a, c.b, c.factor), c.expected)
            << std::hex << c.a << " " << c.b << " factor " << c.factor;
}

// The weights 0.3, 0.59 and 0.11 add up to 1, which is why white gives 1. The sum may differ in
// its last bits, hence the tolerant comparison.
TEST(ColourGeometryColorLuminance, Cases) {
    struct Case {
        ARGB colour;
        float expected;
    } cases[] = {
        {0xFF000000, 0.0f}, {0xFFFFFFFF, 1.0f}, {0x00FFFFFF, 1.0f}, {0xFFFF0000, 0.3f},
        {0xFF00FF00, 0.59f}, {0xFF0000FF, 0.11f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ColorLuminance(c.colour), c.expected) << std::hex << c.colour;
}

// An empty rectangle adds nothing, not even its origin: joining {0, 0, 0, 5} by its edges would
// give {0, 0, 15, 15} in the first case.
TEST(ColourGeometryUnionRect, FloatCases) {
    struct Case {
        RectF a, b, expected;
    } cases[] = {
        {{0, 0, 0, 5}, {10, 10, 5, 5}, {10, 10, 5, 5}},  // a has width 0
        {{10, 10, 5, 5}, {1, 1, 3, 0}, {10, 10, 5, 5}},  // b has height 0
        {{0, 0, 2, 2}, {5, 5, 1, 1}, {0, 0, 6, 6}},
        {{0, 0, 4, 4}, {2, -1, 1, 10}, {0, -1, 4, 10}},
        {{3, 3, 1, 1}, {0, 0, 10, 10}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fields(UnionRectF(c.a, c.b)), Fields(c.expected));
        // Swapping the arguments must not matter, so emptiness has to be checked on both sides.
        EXPECT_EQ(Fields(UnionRectF(c.b, c.a)), Fields(c.expected));
    }
}

// In the last case the edges run from -10 to 1 and from 0 to 7, hence width 11 and height 7.
TEST(ColourGeometryUnionRect, IntegerCases) {
    struct Case {
        Rect a, b, expected;
    } cases[] = {
        {{0, 0, 0, 5}, {10, 10, 5, 5}, {10, 10, 5, 5}},
        {{0, 0, 2, 2}, {5, 5, 1, 1}, {0, 0, 6, 6}},
        {{-10, 4, 3, 3}, {0, 0, 1, 1}, {-10, 0, 11, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fields(UnionRectI(c.a, c.b)), Fields(c.expected));
        EXPECT_EQ(Fields(UnionRectI(c.b, c.a)), Fields(c.expected));
    }
}

// Width and height are rounded by themselves, not derived from rounded edges. Height -0.5 gives
// -1, whereas the rounded bottom edge -2 minus the rounded top -2 would give 0.
TEST(ColourGeometryRoundRectF, HalvesRoundAwayFromZero) {
    EXPECT_EQ(Fields(RoundRectF(RectF(1.5f, -1.5f, 2.49f, -0.5f))), Fields(RectF(2, -2, 2, -1)));
    EXPECT_EQ(Fields(RoundRectF(RectF(0.4f, -0.4f, 7.51f, 100))), Fields(RectF(0, 0, 8, 100)));
}

// A negative size moves the origin by that amount and changes sign: x 10 with width -4 becomes x 6
// with width 4. A zero size stays as it is.
TEST(ColourGeometryNormalizeRect, Cases) {
    struct Case {
        RectF rect, expected;
    } cases[] = {
        {{10, 10, -4, 3}, {6, 10, 4, 3}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{0, 0, -2, -5}, {-2, -5, 2, 5}},
        {{5, 5, 0, -1}, {5, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fields(NormalizeRectF(c.rect)), Fields(c.expected));
        // The table holds whole numbers, so the casts lose nothing and both variants can share it.
        Rect ri(int(c.rect.X), int(c.rect.Y), int(c.rect.Width), int(c.rect.Height));
        Rect ei(int(c.expected.X), int(c.expected.Y), int(c.expected.Width), int(c.expected.Height));
        EXPECT_EQ(Fields(NormalizeRectI(ri)), Fields(ei));
    }
}

// Alignment 0 is the near edge, 2 the far edge and 1 the centre. In the first case x is (100 − 10)
// / 2 = 45 and y is 50 − 10 = 40. The box's origin is added afterwards: 10 + 100 − 10 = 100.
TEST(ColourGeometryAlignRectF, Cases) {
    const RectF size(7, 7, 10, 10);  // only its width and height count
    struct Case {
        RectF box;
        int horizontal, vertical;
        RectF expected;
    } cases[] = {
        {{0, 0, 100, 50}, 1, 2, {45, 40, 10, 10}},
        {{0, 0, 100, 50}, 0, 0, {0, 0, 10, 10}},
        {{0, 0, 100, 50}, 2, 1, {90, 20, 10, 10}},
        {{0, 0, 100, 50}, 5, -1, {45, 20, 10, 10}},  // unknown alignments centre
        {{10, 20, 100, 50}, 2, 2, {100, 60, 10, 10}},
        {{0, 0, 4, 4}, 1, 1, {-3, -3, 10, 10}},      // larger than the box: overhangs evenly
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields(AlignRectF(size, c.box, c.horizontal, c.vertical)), Fields(c.expected))
            << "alignments " << c.horizontal << ", " << c.vertical;
}

TEST(ColourGeometryScale, RectOriginOnlyWithFlag) {
    const RectF r(10, 20, 30, 40);
    EXPECT_EQ(Fields(ScaleRectF(r, 2, false)), Fields(RectF(10, 20, 60, 80)));
    EXPECT_EQ(Fields(ScaleRectF(r, 2, true)), Fields(RectF(20, 40, 60, 80)));
}

TEST(ColourGeometryScale, PointsAndProducts) {
    EXPECT_EQ(Fields(ScalePointF(PointF(1.5f, -2), 2)), Fields(PointF(3, -4)));
    EXPECT_EQ(Fields(MultiplyPointF(PointF(2, 3), PointF(4, -0.5f))), Fields(PointF(8, -1.5f)));

    std::vector<PointF> list{{1, 2}, {3, 4}};
    ScalePoints(list, 0.5f);
    EXPECT_EQ(Fields(list[0]), Fields(PointF(0.5f, 1)));
    EXPECT_EQ(Fields(list[1]), Fields(PointF(1.5f, 2)));

    PointF array[3] = {{1, 1}, {2, 2}, {3, 3}};
    ScalePoints(std::span(array, 2), 3);  // pointer and count: the third stays
    EXPECT_EQ(Fields(array[1]), Fields(PointF(6, 6)));
    EXPECT_EQ(Fields(array[2]), Fields(PointF(3, 3)));
}

// The rectangle grows just enough to reach the point, keeping its opposite edges: for {-2, 12} the
// right edge stays at 10, so the width becomes 12.
TEST(ColourGeometryExtendRectToPoint, Cases) {
    const RectF r(0, 0, 10, 10);
    struct Case {
        PointF point;
        RectF expected;
    } cases[] = {
        {{5, 5}, {0, 0, 10, 10}},
        {{-5, -5}, {-5, -5, 15, 15}},
        {{20, 30}, {0, 0, 20, 30}},
        {{-2, 12}, {-2, 0, 12, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields(ExtendRectToPoint(r, c.point)), Fields(c.expected)) << c.point.X << ", " << c.point.Y;
}

}  // namespace
