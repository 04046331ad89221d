/*
 * Draws on small canvases and reads pixels back to check fills, pens, brushes, clips, transforms
 * and saved state. A test makes a Canvas, changes its graphics object or a brush or pen, draws,
 * and then probes colour or alpha at points picked to tell the right result from a likely wrong
 * one. Clip, transform and modes stay on the graphics object between calls, so loops over modes
 * make a new canvas for each pass. Tests that reuse one canvas depend on the order of their calls.
 */
#include "platform/gdiplus/Graphics.h"

#include <gtest/gtest.h>

#include "Canvas.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

TEST(GdiplusGraphics, FillRectangle_CoversExactlyItsPixelsWhenAliased) {
    Canvas c(20, 20);
    SolidBrush red(Color(255, 255, 0, 0));
    // The right and bottom edges are exclusive: x = 2 with width 10 covers columns 2 to 11, and y
    // = 3 with height 5 covers rows 3 to 7. The probes take two opposite corners and their outside
    // neighbours.
    ASSERT_EQ(c.graphics.FillRectangle(&red, 2, 3, 10, 5), Ok);
    EXPECT_EQ(c.At(2, 3), 0xFFFF0000u);
    EXPECT_EQ(c.At(11, 7), 0xFFFF0000u);
    EXPECT_EQ(c.At(12, 7), 0u);
    EXPECT_EQ(c.At(11, 8), 0u);
    EXPECT_EQ(c.At(1, 3), 0u);
    EXPECT_EQ(c.At(2, 2), 0u);
}

TEST(GdiplusGraphics, SmoothingMode_AntiAliasGivesPartialEdgePixelsOnly) {
    for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        Canvas c(40, 40);
        c.graphics.SetSmoothingMode(mode);
        SolidBrush black(Color(255, 0, 0, 0));
        c.graphics.FillEllipse(&black, 5.0f, 5.0f, 30.0f, 30.0f);
        int partial = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                int a = c.Alpha(x, y);
                // Counts pixels that are neither empty nor opaque; without smoothing there must be
                // none, while an antialiased circle has them all along its rim.
                if (a > 0 && a < 255) ++partial;
            }
        EXPECT_EQ(c.Alpha(20, 20), 255);
        EXPECT_EQ(c.Alpha(1, 1), 0);
        if (mode == SmoothingModeNone)
            EXPECT_EQ(partial, 0);
        else
            EXPECT_GT(partial, 20);
    }
}

// Length of the first opaque run along row y starting at x0.
static int RunLength(Canvas& c, int x0, int y) {
    // Alpha above 128 counts a pixel as drawn when it is more than half covered, so a soft edge
    // shifts the length by about one pixel. The width test ends the run at the bitmap's right
    // side.
    int n = 0;
    while (x0 + n < int(c.bitmap.GetWidth()) && c.Alpha(x0 + n, y) > 128) ++n;
    return n;
}

TEST(GdiplusGraphics, DashedPen_DashLengthScalesWithWidth) {
    struct Case {
        DashStyle style;
        float dashUnits;
    };
    // The units are multiples of the pen width: a dash at width 4 is 3 × 4 = 12 pixels long, a dot
    // at the same width 4 pixels.
    for (Case k : {Case{DashStyleDash, 3}, Case{DashStyleDot, 1}}) {
        for (float width : {2.0f, 4.0f, 6.0f}) {
            Canvas c(200, 20);
            Pen pen(Color(255, 0, 0, 0), width);
            pen.SetDashStyle(k.style);
            // The line is 180 pixels long, which leaves room for a second dash even at width 6;
            // that dash is what ends the gap count below.
            c.graphics.DrawLine(&pen, 10.0f, 10.0f, 190.0f, 10.0f);
            int run = RunLength(c, 10, 10);
            EXPECT_NEAR(run, k.dashUnits * width, 1.0) << "style " << k.style << " width " << width;
            // The gap after the first dash is one width long.
            int gap = 0;
            while (c.Alpha(10 + run + gap, 10) <= 128) ++gap;
            EXPECT_NEAR(gap, width, 1.0);
        }
    }
}

TEST(GdiplusGraphics, DashPattern_IsInUnitsOfWidth) {
    Canvas c(200, 20);
    Pen pen(Color(255, 0, 0, 0), 3.0f);
    const REAL pattern[] = {4, 2};
    pen.SetDashPattern(pattern, 2);
    // Setting a pattern must also switch the style to custom. The first entry, 4, times width 3
    // gives the 12 pixels expected below.
    EXPECT_EQ(pen.GetDashStyle(), DashStyleCustom);
    c.graphics.DrawLine(&pen, 10.0f, 10.0f, 190.0f, 10.0f);
    EXPECT_NEAR(RunLength(c, 10, 10), 12, 1.0);
}

TEST(GdiplusGraphics, LinearGradient_EndColoursMatchAtBothEnds) {
    struct Case {
        REAL angle;
        int x0, y0, x1, y1;
    };
    // The outermost pixel centres lie on the gradient's ends, where tiling starts over.
    for (Case k : {Case{0, 1, 50, 98, 50}, Case{90, 50, 1, 50, 98}, Case{180, 98, 50, 1, 50}}) {
        Canvas c(100, 100);
        LinearGradientBrush brush(RectF(0, 0, 100, 100), Color(255, 255, 0, 0), Color(255, 0, 0, 255), k.angle);
        c.graphics.FillRectangle(&brush, 0, 0, 100, 100);
        ARGB start = c.At(k.x0, k.y0), end = c.At(k.x1, k.y1);
        EXPECT_GE(gdiplus_test::Red(start), 245) << k.angle;
        EXPECT_LE(gdiplus_test::Blue(start), 10) << k.angle;
        EXPECT_GE(gdiplus_test::Blue(end), 245) << k.angle;
        EXPECT_LE(gdiplus_test::Red(end), 10) << k.angle;
        // Halfway, here pixel 49, both colours contribute about half of 255, hence 128 with some
        // room for rounding and pixel position.
        ARGB mid = c.At((k.x0 + k.x1) / 2, (k.y0 + k.y1) / 2);
        EXPECT_NEAR(gdiplus_test::Red(mid), 128, 8);
        EXPECT_NEAR(gdiplus_test::Blue(mid), 128, 8);
    }
}

TEST(GdiplusGraphics, LinearGradient_TilesBeyondItsRectangle) {
    Canvas c(40, 4);
    LinearGradientBrush brush(RectF(0, 0, 20, 4), Color(255, 255, 0, 0), Color(255, 0, 0, 255), 0.0f);
    c.graphics.FillRectangle(&brush, 0, 0, 40, 4);
    // The brush rectangle is 20 wide, so column 20 opens the second tile and is red again, not the
    // blue that ended the first.
    EXPECT_GE(gdiplus_test::Red(c.At(20, 1)), 240);
    // A linear gradient has no clamp mode; the call must be refused.
    EXPECT_EQ(brush.SetWrapMode(WrapModeClamp), InvalidParameter);
}

TEST(GdiplusGraphics, Clip_CombineModesGiveExpectedArea) {
    struct Case {
        CombineMode mode;
        bool insideFirst, insideBoth, insideSecond, outside;
    };
    // First rectangle (0,0,20,20) set with replace, then (10,10,20,20) with the mode.
    const Case cases[] = {
        {CombineModeIntersect, false, true, false, false}, {CombineModeUnion, true, true, true, false},
        {CombineModeXor, true, false, true, false},        {CombineModeExclude, true, false, false, false},
        {CombineModeComplement, false, false, true, false}, {CombineModeReplace, false, true, true, false},
    };
    for (const Case& k : cases) {
        Canvas c(40, 40);
        c.graphics.SetClip(RectF(0, 0, 20, 20));
        // The rectangles overlap in 10 to 19 on both axes, so (5, 5) lies only in the first, (15,
        // 15) in both, (25, 25) only in the second and (35, 5) in neither. Exclude keeps the first
        // without the second; complement keeps the second without the first.
        c.graphics.SetClip(RectF(10, 10, 20, 20), k.mode);
        SolidBrush b(Color(255, 0, 128, 0));
        c.graphics.FillRectangle(&b, 0, 0, 40, 40);
        EXPECT_EQ(c.Alpha(5, 5) == 255, k.insideFirst) << k.mode;
        EXPECT_EQ(c.Alpha(15, 15) == 255, k.insideBoth) << k.mode;
        EXPECT_EQ(c.Alpha(25, 25) == 255, k.insideSecond) << k.mode;
        EXPECT_EQ(c.Alpha(35, 5) == 255, k.outside) << k.mode;
    }
}

TEST(GdiplusGraphics, ExcludeClip_LeavesTheRectangleUntouched) {
    Canvas c(30, 30);
    c.graphics.ExcludeClip(RectF(10, 10, 10, 10));
    SolidBrush b(Color(255, 0, 0, 255));
    c.graphics.FillRectangle(&b, 0, 0, 30, 30);
    // Pixels 9 and 20 are the nearest ones outside the hole on the diagonal, 10 and 19 its first
    // and last, which pins both edges of the excluded square.
    EXPECT_EQ(c.Alpha(9, 9), 255);
    EXPECT_EQ(c.Alpha(10, 10), 0);
    EXPECT_EQ(c.Alpha(19, 19), 0);
    EXPECT_EQ(c.Alpha(20, 20), 255);
    // The hole belongs to the clip and not to the bitmap, so after the reset the same fill reaches
    // it.
    c.graphics.ResetClip();
    c.graphics.FillRectangle(&b, 0, 0, 30, 30);
    EXPECT_EQ(c.Alpha(15, 15), 255);
}

TEST(GdiplusGraphics, ExcludeClip_WithEllipsePathsLikeALinkEnd) {
    Canvas c(60, 20);
    GraphicsPath a, b;
    a.AddEllipse(0.0f, 0.0f, 20.0f, 20.0f);
    b.AddEllipse(15.0f, 0.0f, 20.0f, 20.0f);
    Region ra(&a), rb(&b);
    c.graphics.ExcludeClip(&ra);
    // The second exclusion must add to the first. On row 10 the circles span 0 to 20 and 15 to 35,
    // so x = 10 tests the first, x = 30 the second alone and x = 45 the free part of the line.
    c.graphics.ExcludeClip(&rb);
    Pen pen(Color(255, 0, 0, 0), 2.0f);
    c.graphics.DrawLine(&pen, 0.0f, 10.0f, 60.0f, 10.0f);
    EXPECT_EQ(c.Alpha(10, 10), 0);
    EXPECT_EQ(c.Alpha(30, 10), 0);
    EXPECT_EQ(c.Alpha(45, 10), 255);
}

TEST(GdiplusGraphics, WorldTransform_PrependAndAppendOrder) {
    struct Case {
        MatrixOrder order;
        int firstX;  // where a 5 × 5 square at the origin lands
    };
    for (Case k : {Case{MatrixOrderPrepend, 10}, Case{MatrixOrderAppend, 20}}) {
        Canvas c(40, 20);
        c.graphics.TranslateTransform(10, 0);
        // Prepend scales before the move, x → 2x + 10, so the square lands on 10 to 20. Append
        // scales the move as well, x → 2(x + 10), and it lands on 20 to 30.
        c.graphics.ScaleTransform(2, 2, k.order);
        SolidBrush b(Color(255, 255, 0, 0));
        c.graphics.FillRectangle(&b, 0, 0, 5, 5);
        EXPECT_EQ(c.Alpha(k.firstX, 0), 255) << k.order;
        EXPECT_EQ(c.Alpha(k.firstX - 1, 0), 0) << k.order;
        EXPECT_EQ(c.Alpha(k.firstX + 9, 9), 255) << k.order;
        EXPECT_EQ(c.Alpha(k.firstX + 10, 9), 0) << k.order;
    }
}

TEST(GdiplusGraphics, RotateTransform_QuarterTurnIsClockwise) {
    Canvas c(40, 40);
    c.graphics.TranslateTransform(20, 20);
    // Rotation is prepended by default, so the turn happens about the origin before the move: (x,
    // y) → (20 - y, 20 + x). The bar then covers x from 18 to 20 and y from 20 to 30; (25, 20) is
    // where it would lie unturned.
    c.graphics.RotateTransform(90);
    SolidBrush b(Color(255, 255, 0, 0));
    c.graphics.FillRectangle(&b, 0, 0, 10, 2);  // along +x before turning
    EXPECT_EQ(c.Alpha(19, 25), 255);             // now along +y, to the left of x = 20
    EXPECT_EQ(c.Alpha(25, 20), 0);
}

TEST(GdiplusGraphics, SaveRestore_BringsBackTransformClipAndModes) {
    Canvas c(30, 30);
    GraphicsState s = c.graphics.Save();
    c.graphics.TranslateTransform(100, 100);
    c.graphics.SetClip(RectF(0, 0, 1, 1));
    c.graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    // Had the move by 100 or the one-pixel clip survived, the fill below could not reach (15, 15),
    // so that one pixel checks both.
    c.graphics.Restore(s);
    EXPECT_EQ(c.graphics.GetSmoothingMode(), SmoothingModeDefault);
    SolidBrush b(Color(255, 0, 0, 0));
    c.graphics.FillRectangle(&b, 0, 0, 30, 30);
    EXPECT_EQ(c.Alpha(15, 15), 255);
}

TEST(GdiplusGraphics, GetClip_RoundTripsUnderATransform) {
    Canvas c(40, 40);
    c.graphics.TranslateTransform(10, 10);
    c.graphics.SetClip(RectF(0, 0, 10, 10));
    Region saved;
    c.graphics.GetClip(&saved);
    // Shrinks the clip to one unit, so that putting the saved region back has a visible effect.
    c.graphics.SetClip(RectF(0, 0, 1, 1), CombineModeIntersect);
    // The region is taken and set under the same transform, so it must land on device pixels 10 to
    // 19 again; applying the move twice would shift it to 20.
    c.graphics.SetClip(&saved, CombineModeReplace);
    SolidBrush b(Color(255, 0, 0, 0));
    c.graphics.FillRectangle(&b, -10, -10, 40, 40);
    EXPECT_EQ(c.Alpha(10, 10), 255);
    EXPECT_EQ(c.Alpha(19, 19), 255);
    EXPECT_EQ(c.Alpha(20, 20), 0);
    RectF bounds;
    // Bounds come back in world units, so X is 0 and not the device's 10.
    c.graphics.GetClipBounds(&bounds);
    EXPECT_FLOAT_EQ(bounds.X, 0);
    EXPECT_FLOAT_EQ(bounds.Width, 10);
}

TEST(GdiplusGraphics, Clear_ReplacesPixelsInsideTheClipOnly) {
    Canvas c(20, 20);
    c.graphics.Clear(Color(255, 255, 255, 255));
    c.graphics.SetClip(RectF(0, 0, 10, 20));
    // Clearing writes the colour instead of blending it: a fully transparent colour drawn over
    // white would leave white, but here the pixel must become 0.
    c.graphics.Clear(Color(0, 0, 0, 0));
    EXPECT_EQ(c.At(5, 5), 0u);
    EXPECT_EQ(c.At(15, 5), 0xFFFFFFFFu);
}

TEST(GdiplusGraphics, HatchBrush_LargeCheckerBoardFollowsThePixelGrid) {
    Canvas c(16, 16);
    HatchBrush brush(HatchStyleLargeCheckerBoard, Color(255, 0, 0, 0), Color(255, 255, 255, 255));
    // The pattern is anchored to device pixels, so a shift by a fraction must neither move nor
    // blur it. Its squares are 4 pixels wide and repeat after 8, which is why (8, 8) matches (0,
    // 0). The fill starts at -1 so the shifted rectangle still covers the canvas.
    c.graphics.TranslateTransform(0.3f, 0.3f);
    c.graphics.FillRectangle(&brush, -1, -1, 20, 20);
    EXPECT_EQ(c.At(0, 0), 0xFF000000u);
    EXPECT_EQ(c.At(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(0, 4), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(4, 4), 0xFF000000u);
    EXPECT_EQ(c.At(8, 8), 0xFF000000u);
}

TEST(GdiplusGraphics, PathGradient_CentreColourInTheMiddleSurroundAtTheEdge) {
    Canvas c(60, 60);
    GraphicsPath path;
    path.AddEllipse(0.0f, 0.0f, 60.0f, 60.0f);
    PathGradientBrush brush(&path);
    brush.SetCenterColor(Color(255, 255, 0, 0));
    Color surround(255, 0, 0, 255);
    // The count is passed by pointer; a single colour serves for the whole boundary.
    INT n = 1;
    EXPECT_EQ(brush.SetSurroundColors(&surround, &n), Ok);
    c.graphics.FillRectangle(&brush, 0, 0, 60, 60);
    EXPECT_GE(gdiplus_test::Red(c.At(30, 30)), 240);
    EXPECT_GE(gdiplus_test::Blue(c.At(30, 2)), 200);
    EXPECT_EQ(c.Alpha(1, 1), 0);  // outside the ellipse nothing is painted
    Color tooMany[200];
    // A path has to have at least as many points as there are surround colours, and this ellipse
    // has fewer than 200.
    INT big = 200;
    EXPECT_EQ(brush.SetSurroundColors(tooMany, &big), InvalidParameter);
}

TEST(GdiplusGraphics, TextureBrush_RepeatsTheImage) {
    Bitmap tile(2, 2, PixelFormat32bppARGB);
    tile.SetPixel(0, 0, Color(255, 255, 0, 0));
    tile.SetPixel(1, 0, Color(255, 0, 255, 0));
    tile.SetPixel(0, 1, Color(255, 0, 0, 255));
    tile.SetPixel(1, 1, Color(255, 255, 255, 255));
    TextureBrush brush(&tile);
    Canvas c(8, 8);
    // A pixel takes the tile's colour at x mod 2, y mod 2: (5, 0) reads (1, 0), green, and (6, 3)
    // reads (0, 1), blue.
    c.graphics.FillRectangle(&brush, 0, 0, 8, 8);
    EXPECT_EQ(c.At(4, 0), 0xFFFF0000u);
    EXPECT_EQ(c.At(5, 0), 0xFF00FF00u);
    EXPECT_EQ(c.At(6, 3), 0xFF0000FFu);
    // With the horizontal flip, columns 2 and 3 read the tile's columns 1 and 0, giving green and
    // then red.
    brush.SetWrapMode(WrapModeTileFlipX);
    c.graphics.FillRectangle(&brush, 0, 0, 8, 8);
    EXPECT_EQ(c.At(2, 0), 0xFF00FF00u);  // the second copy is mirrored
    EXPECT_EQ(c.At(3, 0), 0xFFFF0000u);
}

TEST(GdiplusGraphics, ArrowAnchorCap_IsWiderThanTheLine) {
    Canvas c(60, 40);
    Pen pen(Color(255, 0, 0, 0), 4.0f);
    pen.SetEndCap(LineCapArrowAnchor);
    c.graphics.DrawLine(&pen, 5.0f, 20.0f, 50.0f, 20.0f);
    // Counts the drawn pixels in one column, which is the stroke's thickness there: about 4 on the
    // shaft at 20, more under the arrow head at 43, and none at 53, past the end at 50.
    auto column = [&](int x) {
        int n = 0;
        for (int y = 0; y < 40; ++y) n += c.Alpha(x, y) > 128;
        return n;
    };
    EXPECT_NEAR(column(20), 4, 1);
    EXPECT_GT(column(43), 6);
    EXPECT_EQ(column(53), 0);
}

TEST(GdiplusGraphics, LastStatus_IsKeptUntilReadThenReset) {
    Canvas c(4, 4);
    EXPECT_EQ(c.graphics.DrawLine(nullptr, 0.0f, 0.0f, 1.0f, 1.0f), InvalidParameter);
    SolidBrush b(Color(255, 0, 0, 0));
    EXPECT_EQ(c.graphics.FillRectangle(&b, 0, 0, 1, 1), Ok);
    // The successful fill in between must not hide the earlier failure. Reading the status clears
    // it, so the second read gives Ok.
    EXPECT_EQ(c.graphics.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(c.graphics.GetLastStatus(), Ok);
    // Built on a null image, the object can still be called, but drawing reports the error in its
    // status.
    Graphics onNothing(static_cast<Image*>(nullptr));
    EXPECT_EQ(onNothing.FillRectangle(&b, 0, 0, 1, 1), InvalidParameter);
}

TEST(GdiplusGraphics, DrawingOnA24BitBitmapShowsInItsPixels) {
    Canvas c(10, 10, PixelFormat24bppRGB);
    SolidBrush b(Color(255, 10, 20, 30));
    c.graphics.FillRectangle(&b, 0, 0, 5, 10);
    EXPECT_EQ(c.At(2, 2), 0xFF0A141Eu);
    // The format stores no alpha, so an untouched pixel reads as opaque black, not as the
    // transparent 0 of a 32-bit canvas.
    EXPECT_EQ(c.At(7, 2), 0xFF000000u);
}

TEST(GdiplusGraphics, PenAlignmentInset_KeepsTheOutlineInside) {
    Canvas c(30, 30);
    Pen pen(Color(255, 0, 0, 0), 4.0f);
    pen.SetAlignment(PenAlignmentInset);
    // With the half offset, pixel n spans n to n + 1, so whole coordinates fall on pixel borders
    // and the edges stay sharp. The inset pen of width 4 then fills columns 5 to 8; a centred one
    // would fill 3 to 6.
    c.graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
    c.graphics.DrawRectangle(&pen, 5.0f, 5.0f, 20.0f, 20.0f);
    EXPECT_EQ(c.Alpha(4, 15), 0);
    EXPECT_EQ(c.Alpha(5, 15), 255);
    EXPECT_EQ(c.Alpha(8, 15), 255);
    EXPECT_EQ(c.Alpha(9, 15), 0);
}
