/*
 * Checks what graphics objects have in common, using the filled rectangle, the filled round
 * rectangle and the standard background. The first tests read an object directly: its defaults,
 * what its setters return, its hit test and its size. The later ones draw into a Canvas whose
 * untouched pixels read as 0 and then look at single pixels, chosen from the rectangle, offset and
 * zoom to fall just inside or outside a shape or its shadow.
 */
#include "catalogue/CGraphicsObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "catalogue/CGORectFilled.h"
#include "catalogue/CGORoundRectFilled.h"
#include "catalogue/CGOStdPrimitiveBackground.h"
#include "tests/platform/gdiplus/Canvas.h"

using Gdiplus::PointF;
using Gdiplus::RectF;
using gdiplus_test::Canvas;

namespace {

// Read back through premultiplied storage, a colour may come back a step or two off per channel.
::testing::AssertionResult NearColour(Gdiplus::ARGB actual, Gdiplus::ARGB expected) {
    // Compares the four 8-bit channels one by one, so a carry between channels cannot hide a
    // difference. Against an expected 0x80, 0x7e passes and 0x7d fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xff), e = int((expected >> shift) & 0xff);
        if (std::abs(a - e) > 2)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST(CGraphicsObj, NewRoundRectAndBackgroundHaveTheirDefaults) {
    CGORoundRectFilled round(RectF(1, 2, 3, 4), 0xff123456);
    EXPECT_TRUE(round.IsVisible());
    EXPECT_EQ(round.GetColor(), 0xff123456u);
    EXPECT_EQ(round.GetColor2(), 0x80808080u);
    EXPECT_FLOAT_EQ(round.GetShadowOffset(), 0.4f);
    EXPECT_EQ(round.GetKind(), 11);

    CGOStdPrimitiveBackground background(RectF(0, 0, 9, 11));
    EXPECT_EQ(background.GetKind(), 20);
    EXPECT_EQ(background.GetColor(), 0xff606060u);
    EXPECT_EQ(StdPrimitiveBodyColour, 0xff606060u);
}

TEST(CGraphicsObj, SettersReportWhetherTheValueChanged) {
    CGORectFilled shape(RectF(0, 0, 1, 1), 0xff000000);
    EXPECT_FALSE(shape.SetColor(0xff000000));
    EXPECT_TRUE(shape.SetColor(0xff00ff00));
    EXPECT_FALSE(shape.SetColor(0xff00ff00));
    EXPECT_FALSE(shape.SetColor2(0x80808080));
    EXPECT_TRUE(shape.SetColor2(1));
    EXPECT_FALSE(shape.SetVisible(true));
    EXPECT_TRUE(shape.SetVisible(false));
    EXPECT_FALSE(shape.SetShadowOffset(0.4f));
    EXPECT_TRUE(shape.SetShadowOffset(0));
    // Negative zero compares equal to the stored 0, so it is no change. NaN is unequal even to
    // itself, so storing it twice reports a change both times.
    EXPECT_FALSE(shape.SetShadowOffset(-0.0f));
    EXPECT_TRUE(shape.SetShadowOffset(std::nanf("")));
    EXPECT_TRUE(shape.SetShadowOffset(std::nanf("")));
}

TEST(CGraphicsObj, HitTestIncludesLeftAndTopEdgesOnly) {
    CGORectFilled shape(RectF(1, 2, 3, 4), 0xff000000);
    struct Case {
        PointF point;
        bool hit;
    };
    // The rectangle spans x from 1 to 4 and y from 2 to 6, origin plus size, with both far edges
    // left out.
    const Case cases[] = {{{1, 2}, true}, {{3.9f, 5.9f}, true}, {{4, 2}, false}, {{1, 6}, false}, {{0.99f, 3}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(shape.HitTest(c.point) == &shape, c.hit) << c.point.X << "," << c.point.Y;

    // With zero width no x can be at least 1 and also below 1, so even the object's own corner
    // misses.
    CGORectFilled flat(RectF(1, 2, 0, 4), 0xff000000);
    EXPECT_EQ(flat.HitTest(PointF(1, 2)), nullptr);
}

TEST(CGraphicsObj, GetSizeIsTheRectangleForShapes) {
    CGORectFilled shape(RectF(1, 2, 3, 4), 0xff000000);
    const Gdiplus::SizeF size = shape.GetSize(nullptr);
    EXPECT_FLOAT_EQ(size.Width, 3);
    EXPECT_FLOAT_EQ(size.Height, 4);
}

TEST(CGraphicsObj, ShadowOfAnOpaqueObjectIsHalfAlphaGreyMovedByTheOffset) {
    Canvas canvas(64, 64);
    CGORectFilled shape(RectF(1, 1, 2, 2), 0xff0000ff);
    // Zoom 10: the shape covers 10..30, its shadow 14..34.
    shape.DrawShadow(&canvas.graphics, 10, PointF(0, 0));
    // Pixel 32 lies in the shadow but beyond the shape, while pixel 12 lies in the shape alone.
    // That one staying clear shows DrawShadow does not paint the object itself.
    EXPECT_TRUE(NearColour(canvas.At(32, 32), 0x7f808080));
    EXPECT_EQ(canvas.Alpha(32, 32), 0x7f);
    EXPECT_EQ(canvas.At(12, 12), 0u);
    // Drawing the shadow in grey must leave the object's own colour as it was.
    EXPECT_EQ(shape.GetColor(), 0xff0000ffu);

    Canvas halfAlpha(64, 64);
    CGORectFilled translucent(RectF(1, 1, 2, 2), 0x800000ff);
    translucent.DrawShadow(&halfAlpha.graphics, 10, PointF(0, 0));
    // The shadow's alpha is half the object's, rounded down: 0xff gives 0x7f and 0x80 gives 0x40.
    EXPECT_EQ(halfAlpha.Alpha(32, 32), 0x40);
}

TEST(CGraphicsObj, InvisibleObjectDrawsNothingAndIsNotHit) {
    Canvas canvas(32, 32);
    CGORectFilled shape(RectF(0, 0, 2, 2), 0xff0000ff);
    shape.SetVisible(false);
    shape.DrawIfVisible(&canvas.graphics, 10, PointF(0, 0));
    shape.DrawShadow(&canvas.graphics, 10, PointF(0, 0));
    // At zoom 10 the shape would cover 0..20 and its shadow 4..24, so a grid of every third pixel
    // would catch either.
    for (int y = 0; y < 32; y += 3)
        for (int x = 0; x < 32; x += 3) EXPECT_EQ(canvas.At(x, y), 0u);
    EXPECT_EQ(shape.HitTest(PointF(1, 1)), nullptr);
}

TEST(CGraphicsObj, RoundRectFillsItsRectangleAtTheZoomWithRoundCorners) {
    Canvas canvas(80, 80);
    CGORoundRectFilled round(RectF(1, 1, 4, 4), 0xffff0000);
    // Offset first, then zoom: (1 + 1) * 8 = 16 to (1 + 1 + 4) * 8 = 48.
    round.Draw(&canvas.graphics, 8, PointF(1, 1));
    EXPECT_EQ(canvas.At(32, 32), 0xffff0000u);
    // Halfway down the side, clear of the corner arcs, 17 is just inside the left edge at 16; 14
    // and 50 lie outside 16..48.
    EXPECT_EQ(canvas.At(17, 32), 0xffff0000u);
    EXPECT_EQ(canvas.At(14, 32), 0u);
    EXPECT_EQ(canvas.At(50, 32), 0u);
    // The corner arcs are one unit (8 pixels) across, so the very corner stays clear.
    EXPECT_EQ(canvas.Alpha(16, 16), 0);
}

}  // namespace
