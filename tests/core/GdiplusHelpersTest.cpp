/*
 * Checks drawing helpers built on GDI+: rounded rectangles, arrows, faded or greyed images, and
 * the lookup of image encoders. Path builders are compared point by point with a path assembled by
 * hand, or probed with points inside and outside. Drawing functions paint on a small Canvas whose
 * pixels are then read back; alpha 0 there means nothing was drawn.
 */
#include "core/GdiplusHelpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gdiplus/Canvas.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

struct PathData {
    std::vector<PointF> points;
    std::vector<BYTE> types;
};

PathData DataOf(const GraphicsPath& path) { return {path.Points(), path.Types()}; }

// The count is asserted first because the loop indexes both paths with it. That assertion leaves
// only this helper, so the calling test carries on. The type bytes include the flag that closes a
// figure, so a missing CloseFigure shows as well.
void ExpectSamePath(const GraphicsPath& actual, const GraphicsPath& expected) {
    const PathData a = DataOf(actual), e = DataOf(expected);
    ASSERT_EQ(a.points.size(), e.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_FLOAT_EQ(a.points[i].X, e.points[i].X) << i;
        EXPECT_FLOAT_EQ(a.points[i].Y, e.points[i].Y) << i;
        EXPECT_EQ(a.types[i], e.types[i]) << i;
    }
}

int CountLines(const GraphicsPath& path) {
    int n = 0;
    // The mask strips flags such as the closing one, so the last line of a figure is counted too.
    for (BYTE t : path.Types())
        if ((t & PathPointTypePathTypeMask) == PathPointTypeLine) ++n;
    return n;
}

std::unique_ptr<Bitmap> SolidBitmap(int w, int h, ARGB colour) {
    auto b = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixel(x, y, Color(colour));
    return b;
}

}  // namespace

TEST(GdiplusHelpers, StartGdiplus_Succeeds) { EXPECT_EQ(StartGdiplus(), Ok); }

// The corner argument is the width of the arc's box, so a diameter and not a radius. With sides of
// 16 and corners of 8, the straight parts are 16 − 2 × 8 = 0 long and must be left out;
// zero-length lines would add points and break the comparison.
TEST(GdiplusHelpers, RoundRect_WithSidesOfTwiceTheCornerAddsOnlyTheFourArcs) {
    const REAL x = 10, y = 20, d = 8;
    GraphicsPath path;
    AddRoundRectPath(&path, RectF(x, y, 2 * d, 2 * d), d, false);

    GraphicsPath arcs;
    arcs.AddArc(x, y, d, d, 180, 90);
    arcs.AddArc(x + d, y, d, d, 270, 90);
    arcs.AddArc(x + d, y + d, d, d, 0, 90);
    arcs.AddArc(x, y + d, d, d, 90, 90);
    arcs.CloseFigure();
    ExpectSamePath(path, arcs);
}

// With width 8 and corner 8 both upper arcs share one box. The right side runs from y 8 to 24 − 8
// = 16, and the left side starts at the square corner (0, 24). GDI+ joins the last arc to that
// corner by itself, so no separate bottom line is expected.
TEST(GdiplusHelpers, RoundRect_SquareBottomLeftWithWidthOfOneCornerLeavesOutTheBottomLine) {
    const REAL x = 0, y = 0, d = 8, h = 3 * d;
    GraphicsPath path;
    AddRoundRectPath(&path, RectF(x, y, d, h), d, true);

    GraphicsPath expected;
    expected.AddArc(x, y, d, d, 180, 90);
    expected.AddArc(x, y, d, d, 270, 90);
    expected.AddLine(x + d, y + d, x + d, y + h - d);
    expected.AddArc(x, y + h - d, d, d, 0, 90);
    expected.AddLine(x, y + h, x, y + d);
    expected.CloseFigure();
    ExpectSamePath(path, expected);
}

TEST(GdiplusHelpers, RoundRect_LongerSidesGetTheirStraightSegments) {
    GraphicsPath shortSides, longSides;
    AddRoundRectPath(&shortSides, RectF(0, 0, 16, 16), 8, false);
    AddRoundRectPath(&longSides, RectF(0, 0, 40, 30), 8, false);
    EXPECT_GT(CountLines(longSides), CountLines(shortSides));
}

// The rectangle covers pixels 4 to 43 across and 4 to 27 down, so the four corner probes are its
// outermost pixels. A corner of 12 means arcs of radius 6, enough to leave those pixels fully
// transparent.
TEST(GdiplusHelpers, FillRoundRect_LeavesTheCornersAndFillsTheBody) {
    Canvas c(48, 32);
    SolidBrush red(Color(255, 255, 0, 0));
    FillRoundRect(&c.graphics, &red, RectF(4, 4, 40, 24), 12);
    EXPECT_EQ(c.At(24, 16), 0xFFFF0000u);
    EXPECT_EQ(c.At(5, 16), 0xFFFF0000u);   // left side, between the corners
    EXPECT_EQ(c.At(24, 5), 0xFFFF0000u);   // top side
    EXPECT_EQ(c.Alpha(4, 4), 0);           // each corner is cut
    EXPECT_EQ(c.Alpha(43, 4), 0);
    EXPECT_EQ(c.Alpha(43, 27), 0);
    EXPECT_EQ(c.Alpha(4, 27), 0);

    Canvas s(48, 32);
    FillRoundRectSquareBottomLeft(&s.graphics, &red, RectF(4, 4, 40, 24), 12);
    EXPECT_EQ(s.At(4, 27), 0xFFFF0000u);  // only the bottom-left corner is square
    EXPECT_EQ(s.Alpha(4, 4), 0);
    EXPECT_EQ(s.Alpha(43, 27), 0);
}

TEST(GdiplusHelpers, DrawRoundRect_OutlinesWithoutFillingAndPassesANullPenOn) {
    Canvas c(48, 32);
    Pen pen(Color(255, 0, 0, 255), 1);
    DrawRoundRect(&c.graphics, &pen, RectF(4, 4, 40, 24), 8);
    EXPECT_EQ(c.At(24, 4), 0xFF0000FFu);
    EXPECT_EQ(c.Alpha(24, 16), 0);

    // The helper does not filter out the null pen: the error from GDI+ stays readable on the
    // graphics object.
    DrawRoundRectSquareBottomLeft(&c.graphics, nullptr, RectF(4, 4, 40, 24), 8);
    EXPECT_EQ(c.graphics.GetLastStatus(), InvalidParameter);
}

namespace {

struct ArrowCase {
    int direction;
    // Points in a 40 × 40 arrow (head 0.5, shaft 0.4) that lie inside and outside it.
    PointF tip, shaft, besideShaft, headWing;
};

// Pointing right: tip at the right, shaft spanning y 12..28 on the left half, head from x = 20.
const PointF kRightTip{38, 20}, kRightShaft{2, 20}, kRightBeside{2, 5}, kRightWing{22, 5};

// A half turn about (20, 20), the middle of the 40 × 40 box: the right tip (38, 20) becomes the
// left tip (2, 20).
PointF Turned(const PointF& p) { return PointF(40 - p.X, 40 - p.Y); }
// Swapping the coordinates makes a rightward arrow point down: the tip (38, 20) becomes (20, 38).
// A half turn after that makes it point up, with the tip at (20, 2).
PointF Transposed(const PointF& p) { return PointF(p.Y, p.X); }

// Built from the constants above, which must stay ahead of it because globals in one source file
// are initialised in order.
const ArrowCase kArrows[] = {
    {4, kRightTip, kRightShaft, kRightBeside, kRightWing},
    {1, Turned(kRightTip), Turned(kRightShaft), Turned(kRightBeside), Turned(kRightWing)},
    {3, Transposed(kRightTip), Transposed(kRightShaft), Transposed(kRightBeside), Transposed(kRightWing)},
    {2, Turned(Transposed(kRightTip)), Turned(Transposed(kRightShaft)), Turned(Transposed(kRightBeside)),
     Turned(Transposed(kRightWing))},
};

}  // namespace

TEST(GdiplusHelpers, Arrow_PointsLeftUpDownAndRightForDirectionsOneToFour) {
    for (const ArrowCase& k : kArrows) {
        GraphicsPath path;
        AddArrowPath(&path, RectF(0, 0, 40, 40), k.direction, 0.5f, 0.4f);
        // Seven points are the tip, the two wings, the two places where head meets shaft, and the
        // two ends of the shaft.
        EXPECT_EQ(path.GetPointCount(), 7) << k.direction;
        EXPECT_TRUE(path.IsVisible(k.tip)) << k.direction;
        EXPECT_TRUE(path.IsVisible(k.shaft)) << k.direction;
        EXPECT_TRUE(path.IsVisible(k.headWing)) << k.direction;
        EXPECT_FALSE(path.IsVisible(k.besideShaft)) << k.direction;
    }
}

TEST(GdiplusHelpers, Arrow_OtherDirectionsGiveTheDownwardFigure) {
    GraphicsPath down;
    AddArrowPath(&down, RectF(3, 5, 30, 50), 3, 0.3f, 0.5f);
    for (int direction : {0, 5, -1, 99}) {
        GraphicsPath other;
        AddArrowPath(&other, RectF(3, 5, 30, 50), direction, 0.3f, 0.5f);
        ExpectSamePath(other, down);
    }
}

// The probes are those of the 40 × 40 rightward arrow shifted by the rectangle's origin (20, 10):
// head, shaft, and the gap beside the shaft. The last one lies left of the rectangle.
TEST(GdiplusHelpers, Arrow_IsMovedToTheRectangleAndFilledByFillArrow) {
    Canvas c(64, 64);
    SolidBrush green(Color(255, 0, 255, 0));
    FillArrow(&c.graphics, &green, RectF(20, 10, 40, 40), 4, 0.5f, 0.4f);
    EXPECT_EQ(c.At(20 + 36, 10 + 20), 0xFF00FF00u);
    EXPECT_EQ(c.At(20 + 2, 10 + 20), 0xFF00FF00u);
    EXPECT_EQ(c.Alpha(20 + 2, 10 + 5), 0);
    EXPECT_EQ(c.Alpha(10, 30), 0);
}

TEST(GdiplusHelpers, DrawImageWithOpacity_ScalesAlphaAndMixesTheChannels) {
    struct Case {
        float opacity, grey;
        int alpha, red, green, blue;
    };
    // g = 1 / (1 + 2f): each channel keeps g of itself and takes g·f of each other one.
    const Case cases[] = {
        {0.5f, 0.0f, 128, 200, 0, 0},  // identity colours, half alpha
        {1.0f, 1.0f, 255, 67, 67, 67},  // the plain average
        {1.0f, 0.5f, 255, 100, 50, 50},
        {3.0f, 0.5f, 255, 100, 50, 50},  // opacity limited to 1
        {1.0f, 4.0f, 255, 67, 67, 67},   // grey amount limited to 1
    };
    // Only red is set, to 200, so green and blue show just what the mixing carries over. For f =
    // 0.5, g is 0.5: red keeps 100 and the others receive 200 × 0.25 = 50. For f = 1, g is one
    // third and all three get about 67. The checks allow a difference of 1 for rounding.
    auto source = SolidBitmap(4, 4, 0xFFC80000);
    for (const Case& k : cases) {
        Canvas c(8, 8);
        DrawImageWithOpacity(&c.graphics, source.get(), 2, 2, k.opacity, k.grey);
        const ARGB p = c.At(3, 3);
        EXPECT_NEAR(int(p >> 24), k.alpha, 1) << k.opacity << " " << k.grey;
        EXPECT_NEAR(gdiplus_test::Red(p), k.red, 1) << k.opacity << " " << k.grey;
        EXPECT_NEAR(gdiplus_test::Green(p), k.green, 1) << k.opacity << " " << k.grey;
        EXPECT_NEAR(gdiplus_test::Blue(p), k.blue, 1) << k.opacity << " " << k.grey;
        // The 4 × 4 image placed at (2, 2) covers pixels 2 to 5, so both probes lie just outside
        // it.
        EXPECT_EQ(c.Alpha(1, 1), 0);  // at its own size and place
        EXPECT_EQ(c.Alpha(6, 6), 0);
    }
}

// An opacity of 2 counts as 1, and without grey the result must equal a plain DrawImage exactly,
// with no tolerance. The nine pixels differ in colour and in alpha, from 100 to 220, so a detour
// that rounds partly transparent colours differently would show.
TEST(GdiplusHelpers, DrawImageWithOpacity_AboveOneWithoutGreyDrawsPlainly) {
    auto source = std::make_unique<Bitmap>(3, 3, PixelFormat32bppARGB);
    for (int i = 0; i < 9; ++i) source->SetPixel(i % 3, i / 3, Color(BYTE(100 + 15 * i), BYTE(20 * i), 90, BYTE(250 - 20 * i)));
    Canvas plain(6, 6), faded(6, 6);
    plain.graphics.DrawImage(source.get(), 1.0f, 2.0f);
    DrawImageWithOpacity(&faded.graphics, source.get(), 1, 2, 2.0f, 0.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(faded.At(x, y), plain.At(x, y)) << x << "," << y;
}

TEST(GdiplusHelpers, DrawImageWithOpacity_DrawsNothingAtZeroOrLessOrWithoutImage) {
    auto source = SolidBitmap(4, 4, 0xFFFFFFFF);
    for (float opacity : {0.0f, -0.5f}) {
        Canvas c(8, 8);
        DrawImageWithOpacity(&c.graphics, source.get(), 0, 0, opacity, 0.5f);
        EXPECT_EQ(c.Alpha(1, 1), 0) << opacity;
    }
    Canvas c(8, 8);
    // A missing image must not reach GDI+, since the status has to stay Ok.
    DrawImageWithOpacity(&c.graphics, nullptr, 0, 0, 1.0f, 0.0f);
    EXPECT_EQ(c.graphics.GetLastStatus(), Ok);
    // Without a graphics object there is no status to read; the call passes by returning.
    DrawImageWithOpacity(nullptr, source.get(), 0, 0, 1.0f, 0.0f);
}

// Returns the encoder's index and fills in the class id, or returns -1 and leaves the id
// untouched. Other letter case, a trailing space and a mere prefix must not match, and no GIF
// encoder is expected either.
TEST(GdiplusHelpers, GetEncoderClsid_MatchesTheMimeTypeExactly) {
    CLSID png{}, again{};
    const int index = GetEncoderClsid(u"image/png", &png);
    ASSERT_GE(index, 0);
    EXPECT_EQ(GetEncoderClsid(u"image/png", &again), index);
    EXPECT_TRUE(again == png);

    // The class id found is the one that writes PNG.
    auto image = SolidBitmap(2, 2, 0xFF123456);
    MemoryStream stream;
    ASSERT_EQ(image->Save(&stream, &png), Ok);
    ASSERT_GE(stream.Data().size(), 8u);
    // A PNG stream starts with one non-text byte, so its letters begin at index 1.
    EXPECT_EQ(stream.Data()[1], 'P');
    EXPECT_EQ(stream.Data()[2], 'N');

    for (const char16_t* other : {u"IMAGE/PNG", u"image/png ", u"image/", u"", u"image/gif"}) {
        CLSID untouched{};
        EXPECT_EQ(GetEncoderClsid(other, &untouched), -1);
        EXPECT_TRUE(untouched == CLSID{});
    }
    EXPECT_GE(GetEncoderClsid(u"image/jpeg", &again), 0);
    EXPECT_FALSE(again == png);
}
