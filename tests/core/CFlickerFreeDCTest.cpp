/*
 * Checks a drawing context that paints into a buffer and copies it to the target when it is
 * destroyed. The contexts therefore live in inner blocks, and the target's pixels are read after
 * the closing brace.
 */
#include "core/CFlickerFreeDC.h"

#include <gtest/gtest.h>

#include "tests/platform/gdiplus/Canvas.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

TEST(CFlickerFreeDC, TheTargetChangesOnlyWhenTheBufferIsCopiedBack) {
    Canvas target(40, 40);
    SolidBrush red(Color(255, 255, 0, 0));
    const RECT area{10, 10, 30, 30};
    {
        CFlickerFreeDC dc(&target.graphics, &area);
        ASSERT_TRUE(dc.UsesMemoryCopy());
        dc.GetGraphics()->FillRectangle(&red, 12, 12, 4, 4);
        dc.GetGraphics()->FillRectangle(&red, 0, 0, 8, 8);  // outside the area: lost
        EXPECT_EQ(target.Alpha(13, 13), 0);
    }
    EXPECT_EQ(target.At(13, 13), 0xFFFF0000u);
    EXPECT_EQ(target.At(20, 20), 0xFFFFFFFFu);  // the background
    // Right and bottom edges are exclusive: 29 is the last pixel covered, and 30 stays untouched.
    EXPECT_EQ(target.At(29, 29), 0xFFFFFFFFu);
    EXPECT_EQ(target.Alpha(30, 30), 0);
    EXPECT_EQ(target.Alpha(5, 5), 0);
}

TEST(CFlickerFreeDC, FollowsTheTargetsTransformAndKeepsIt) {
    Canvas target(40, 40);
    target.graphics.TranslateTransform(5, 5);
    SolidBrush blue(Color(255, 0, 0, 255));
    const RECT area{0, 0, 10, 10};
    {
        // The translation by 5 puts the area at pixels 5 to 15 and the square drawn at 2 on pixel
        // 7. The background value keeps its byte order and gains full alpha.
        CFlickerFreeDC dc(&target.graphics, &area, 0x00102030);
        dc.GetGraphics()->FillRectangle(&blue, 2, 2, 2, 2);
    }
    EXPECT_EQ(target.At(7, 7), 0xFF0000FFu);
    EXPECT_EQ(target.At(5, 5), 0xFF102030u);  // the background is opaque
    EXPECT_EQ(target.Alpha(4, 4), 0);
    EXPECT_EQ(target.Alpha(15, 15), 0);
    Matrix world;
    target.graphics.GetTransform(&world);
    EXPECT_FLOAT_EQ(world.OffsetX(), 5);
}

TEST(CFlickerFreeDC, WithoutARectangleBuffersTheClipOrDrawsStraightOn) {
    Canvas clipped(40, 40);
    clipped.graphics.SetClip(RectF(20, 0, 10, 10));
    {
        CFlickerFreeDC dc(&clipped.graphics);
        EXPECT_TRUE(dc.UsesMemoryCopy());
        EXPECT_EQ(dc.GetRect().left, 20);
        EXPECT_EQ(dc.GetRect().right, 30);
    }
    EXPECT_EQ(clipped.At(25, 5), 0xFFFFFFFFu);
    EXPECT_EQ(clipped.Alpha(5, 5), 0);

    Canvas open(8, 8);
    {
        // With neither rectangle nor clip there is no buffer: drawing goes to the target itself,
        // which still gets the white background.
        CFlickerFreeDC dc(&open.graphics);
        EXPECT_FALSE(dc.UsesMemoryCopy());
        EXPECT_EQ(dc.GetGraphics(), &open.graphics);
    }
    EXPECT_EQ(open.At(7, 7), 0xFFFFFFFFu);
}
