/*
 * Draws through an offscreen bitmap onto a small canvas and checks the pixels that arrive. A new
 * size drops the bitmap; the next draw creates one of that size, copies no picture and returns
 * false, which tells the caller to paint and draw again. Ready brings a buffer to the painted
 * state by SetSize, Recreate and Paint, in that order, since the bitmap takes its size from
 * SetSize. DrawCached works from a separate copy that later painting does not change.
 */
#include "core/COffscreenBuffer.h"

#include <gtest/gtest.h>

#include "tests/platform/gdiplus/Canvas.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

// A buffer of w × h that holds a picture in one colour.
void Paint(COffscreenBuffer& buffer, ARGB colour) {
    // The buffer must have its bitmap first, since GetGraphics is null without one. The flush
    // makes pending drawing reach the bitmap before a test reads or copies it.
    SolidBrush brush{Color(colour)};
    buffer.GetGraphics()->FillRectangle(&brush, 0, 0, buffer.GetWidth(), buffer.GetHeight());
    buffer.GetGraphics()->Flush();
}

void Ready(COffscreenBuffer& buffer, int w, int h, ARGB colour) {
    buffer.SetSize(w, h);
    buffer.Recreate();
    ASSERT_NE(buffer.GetGraphics(), nullptr);
    Paint(buffer, colour);
}

}  // namespace

TEST(COffscreenBuffer, DrawOnAReleasedBufferCreatesTheBitmapAndReportsFalse) {
    COffscreenBuffer buffer;
    EXPECT_EQ(buffer.GetBitmap(), nullptr);
    buffer.SetSize(20, 10);
    Canvas target(30, 30);
    EXPECT_FALSE(buffer.Draw(&target.graphics));
    ASSERT_NE(buffer.GetBitmap(), nullptr);
    EXPECT_EQ(buffer.GetBitmap()->GetWidth(), 20u);
    EXPECT_EQ(buffer.GetBitmap()->GetPixelFormat(), PixelFormat32bppPARGB);
    EXPECT_EQ(target.Alpha(5, 5), 0);

    Paint(buffer, 0xFFFF0000);
    EXPECT_TRUE(buffer.Draw(&target.graphics));
    // The 20 × 10 picture covers x 0 to 19 and y 0 to 9, so this is its last pixel and column 20
    // stays clear.
    EXPECT_EQ(target.At(19, 9), 0xFFFF0000u);
    EXPECT_EQ(target.Alpha(20, 5), 0);
}

TEST(COffscreenBuffer, SetSizeReleasesOnlyForANewSize) {
    COffscreenBuffer buffer;
    Ready(buffer, 16, 16, 0xFF00FF00);
    Bitmap* before = buffer.GetBitmap();
    buffer.SetSize(16, 16);
    EXPECT_EQ(buffer.GetBitmap(), before);
    buffer.SetSize(16, 17);
    EXPECT_EQ(buffer.GetBitmap(), nullptr);
    EXPECT_EQ(buffer.GetGraphics(), nullptr);
    EXPECT_EQ(buffer.GetHeight(), 17);
}

TEST(COffscreenBuffer, DrawRectCopiesOnlyThePartInsideTheBufferAtItsOwnPlace) {
    struct Case {
        Rect rect;
        bool drawsAnything;
        Point inside, outside;
    };
    // Rect takes a position and a size: (-5, -5, 10, 10) covers -5 to 4, so (4, 4) is the last
    // pixel copied and (6, 6) stays clear. (15, 15, 10, 10) reaches 24, but the buffer ends at 19.
    const Case cases[] = {
        {Rect(-20, 5, 10, 10), false, {}, {}},    // wholly left
        {Rect(5, -30, 10, 10), false, {}, {}},    // wholly above
        {Rect(25, 5, 10, 10), false, {}, {}},     // wholly right
        {Rect(-5, -5, 10, 10), true, Point(4, 4), Point(6, 6)},
        {Rect(15, 15, 10, 10), true, Point(15, 15), Point(14, 14)},
        {Rect(8, 8, 4, 4), true, Point(11, 11), Point(12, 12)},
    };
    COffscreenBuffer buffer;
    Ready(buffer, 20, 20, 0xFFFF0000);
    for (const Case& k : cases) {
        Canvas target(40, 40);
        // True means that a bitmap was there to draw from, even when the rectangle misses it and
        // nothing is copied.
        EXPECT_TRUE(buffer.DrawRect(&target.graphics, &k.rect));
        int drawn = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const ARGB p = target.At(x, y);
                if (p >> 24) {
                    ++drawn;
                    EXPECT_TRUE(x < 20 && y < 20) << x << "," << y;
                }
            }
        EXPECT_EQ(drawn > 0, k.drawsAnything) << k.rect.X << "," << k.rect.Y;
        if (k.drawsAnything) {
            EXPECT_EQ(target.At(k.inside.X, k.inside.Y), 0xFFFF0000u);
            EXPECT_EQ(target.Alpha(k.outside.X, k.outside.Y), 0);
        }
    }
}

TEST(COffscreenBuffer, DrawWithCornersGoesThroughDrawRect) {
    COffscreenBuffer buffer;
    Ready(buffer, 20, 20, 0xFF0000FF);
    Canvas target(20, 20);
    // RECT holds left, top, right and bottom, with right and bottom excluded: this covers x 2 to 5
    // and y 3 to 7. Read as a width and height, 6 and 8 would also fill (6, 7).
    const RECT corners{2, 3, 6, 8};
    EXPECT_TRUE(buffer.Draw(&target.graphics, &corners));
    EXPECT_EQ(target.At(2, 3), 0xFF0000FFu);
    EXPECT_EQ(target.At(5, 7), 0xFF0000FFu);
    EXPECT_EQ(target.Alpha(6, 7), 0);
    EXPECT_EQ(target.Alpha(5, 8), 0);
}

TEST(COffscreenBuffer, DrawCachedAfterANewSizeReportsFalseThenShowsThePicture) {
    COffscreenBuffer buffer;
    Ready(buffer, 10, 10, 0xFF00FF00);
    Canvas target(32, 32);
    ASSERT_TRUE(buffer.DrawCached(&target.graphics));

    buffer.SetSize(24, 12);
    EXPECT_FALSE(buffer.DrawCached(&target.graphics));
    ASSERT_NE(buffer.GetBitmap(), nullptr);
    EXPECT_EQ(buffer.GetBitmap()->GetWidth(), 24u);
    EXPECT_EQ(buffer.GetBitmap()->GetHeight(), 12u);

    Paint(buffer, 0xFFFF0000);
    EXPECT_TRUE(buffer.DrawCached(&target.graphics));
    EXPECT_NE(buffer.GetCachedBitmap(), nullptr);
    EXPECT_EQ(target.At(23, 11), 0xFFFF0000u);
    EXPECT_EQ(target.Alpha(24, 11), 0);
}

TEST(COffscreenBuffer, DrawCachedShowsThePictureOfWhenTheCopyWasMade) {
    COffscreenBuffer buffer;
    Ready(buffer, 8, 8, 0xFFFF0000);
    Canvas first(8, 8), second(8, 8);
    ASSERT_TRUE(buffer.DrawCached(&first.graphics));
    Paint(buffer, 0xFF0000FF);
    ASSERT_TRUE(buffer.DrawCached(&second.graphics));
    EXPECT_EQ(second.At(4, 4), 0xFFFF0000u);  // painting alone does not refresh the copy

    // Without the release the copy would stay red. The second canvas still shows red here, so blue
    // below proves that a new copy was drawn.
    buffer.Release();
    buffer.Recreate();
    Paint(buffer, 0xFF0000FF);
    ASSERT_TRUE(buffer.DrawCached(&second.graphics));
    EXPECT_EQ(second.At(4, 4), 0xFF0000FFu);
}

TEST(COffscreenBuffer, AZeroSizeOrOneThatCannotBeAllocatedNeverAsksForRepaintsForever) {
    Canvas target(4, 4);
    // 40000 × 40000 pixels of 4 bytes need 6.4 billion bytes. Each size gets false once and then
    // true, even with nothing to show, so a caller that repaints on false stops after one round.
    for (Size size : {Size(0, 0), Size(10, 0), Size(40000, 40000)}) {
        COffscreenBuffer buffer;
        buffer.SetSize(size.Width, size.Height);
        EXPECT_FALSE(buffer.DrawCached(&target.graphics)) << size.Width;
        EXPECT_TRUE(buffer.DrawCached(&target.graphics)) << size.Width;
        EXPECT_TRUE(buffer.DrawCached(&target.graphics)) << size.Width;
    }
    COffscreenBuffer empty;
    empty.Recreate();
    EXPECT_EQ(empty.GetBitmap(), nullptr);
}
