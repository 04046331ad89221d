/*
 * Checks matrices, regions, gradient brushes and pens mostly through their results: transformed
 * points, hit tests, bounds, painted pixels and status codes. Matrix order is tested with points
 * worked out by hand, and regions with one probe for each part of two overlapping squares. Many
 * calls change their object in place, so the region table builds a new one for each mode, while
 * the brush and pen tests go on with the same object to see one setting replace another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

PointF Apply(const Matrix& m, PointF p) {
    // Transforms in place; p is the function's own copy, so the caller's point is untouched.
    m.TransformPoints(&p);
    return p;
}

}  // namespace

TEST(GdiplusMatrix, OperationsComposeInTheirOrder) {
    Matrix m;
    m.Translate(10, 0);
    m.Rotate(90, MatrixOrderAppend);  // then turn: (x, y) → (−y, x)
    // (1, 0) moves to (11, 0) and then turns to (0, 11). In the other order it would end at (10,
    // 1).
    PointF p = Apply(m, PointF(1, 0));
    EXPECT_FLOAT_EQ(p.X, 0);
    EXPECT_FLOAT_EQ(p.Y, 11);
    Matrix r;
    r.RotateAt(180, PointF(5, 5));
    p = Apply(r, PointF(0, 0));
    EXPECT_NEAR(p.X, 10, 1e-5);
    EXPECT_NEAR(p.Y, 10, 1e-5);
    // Maps (x, y) to (2x + 3, 4y + 5), so (2, 2) goes to (7, 13) and the inverse must bring it
    // back.
    Matrix inv(2, 0, 0, 4, 3, 5);
    ASSERT_EQ(inv.Invert(), Ok);
    p = Apply(inv, PointF(7, 13));
    EXPECT_FLOAT_EQ(p.X, 2);
    EXPECT_FLOAT_EQ(p.Y, 2);
    // The determinant is 1 × 1 - 1 × 1 = 0, so there is no inverse, and the refusal must also show
    // in the last status.
    Matrix singular(1, 1, 1, 1, 0, 0);
    EXPECT_FALSE(singular.IsInvertible());
    EXPECT_EQ(singular.Invert(), InvalidParameter);
    EXPECT_EQ(singular.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusRegion, CombinationsAnswerPointTestsAndBounds) {
    struct Case {
        CombineMode mode;
        bool a, both, b;
    };
    const Case cases[] = {{CombineModeIntersect, false, true, false}, {CombineModeUnion, true, true, true},
                          {CombineModeXor, true, false, true},        {CombineModeExclude, true, false, false},
                          {CombineModeComplement, false, false, true}};
    for (const Case& k : cases) {
        Region r(RectF(0, 0, 10, 10));
        Region other(RectF(5, 5, 10, 10));
        // The squares overlap from 5 to 10, so (2, 2) lies only in the first, (7, 7) in both and
        // (12, 12) only in the second.
        r.Combine(other, k.mode);
        EXPECT_EQ(r.IsVisible(2, 2) != FALSE, k.a) << k.mode;
        EXPECT_EQ(r.IsVisible(7, 7) != FALSE, k.both) << k.mode;
        EXPECT_EQ(r.IsVisible(12, 12) != FALSE, k.b) << k.mode;
    }
    Region u(RectF(0, 0, 10, 10));
    // The bounds enclose both parts and the space between them: right is 20 + 5 = 25, and bottom
    // is the taller 30.
    u.Union(RectF(20, 0, 5, 30));
    RectF b;
    u.GetBounds(&b);
    EXPECT_FLOAT_EQ(b.GetRight(), 25);
    EXPECT_FLOAT_EQ(b.GetBottom(), 30);
    Region empty;
    empty.MakeEmpty();
    EXPECT_TRUE(empty.IsEmpty());
    Region infinite;
    EXPECT_TRUE(infinite.IsInfinite());
    // The argument is the very region being changed, so the operand must still count as infinite
    // while the result is formed; the answer is empty.
    infinite.Exclude(&infinite);
    EXPECT_TRUE(infinite.IsEmpty());
}

TEST(GdiplusRegion, TransformMovesPathsAndRectangles) {
    GraphicsPath tri;
    const PointF pts[] = {PointF(0, 0), PointF(10, 0), PointF(0, 10)};
    tri.AddPolygon(pts, 3);
    Region r(&tri);
    Matrix m;
    m.Translate(100, 0);
    m.Rotate(90, MatrixOrderPrepend);  // turn first, then move
    r.Transform(&m);
    // (x, y) goes to (100 - y, x), so the corners land on (100, 0), (100, 10) and (90, 0), and
    // (98, 2) is the image of the inner point (2, 2).
    EXPECT_TRUE(r.IsVisible(98, 2));
    EXPECT_FALSE(r.IsVisible(2, 2));
    Region rect(RectF(0, 0, 4, 4));
    rect.Translate(10, 20);
    EXPECT_TRUE(rect.IsVisible(11, 21));
    EXPECT_FALSE(rect.IsVisible(1, 1));
}

TEST(GdiplusBrushes, GradientBlendAndPresetColours) {
    LinearGradientBrush brush(RectF(0, 0, 100, 10), Color(255, 0, 0, 0), Color(255, 255, 255, 255), 0.0f);
    // The factors run from the first colour to the second and back, so the brush is black at both
    // ends and white at x = 50; at x = 2 the factor is about 0.04, a red of about 10.
    const REAL factors[] = {0, 1, 0}, positions[] = {0, 0.5f, 1};
    ASSERT_EQ(brush.SetBlend(factors, positions, 3), Ok);
    EXPECT_EQ(brush.GetBlendCount(), 3);
    Bitmap b(100, 10, PixelFormat32bppARGB);
    Graphics g(&b);
    g.FillRectangle(&brush, 0, 0, 100, 10);
    Color mid, end;
    b.GetPixel(50, 5, &mid);
    b.GetPixel(2, 5, &end);
    EXPECT_GE(mid.GetR(), 245);
    EXPECT_LE(end.GetR(), 12);
    const Color presets[] = {Color(255, 255, 0, 0), Color(255, 0, 255, 0), Color(255, 0, 0, 255)};
    ASSERT_EQ(brush.SetInterpolationColors(presets, positions, 3), Ok);
    // Preset colours take the place of the blend, which therefore reports no entries.
    EXPECT_EQ(brush.GetBlendCount(), 0);
    g.FillRectangle(&brush, 0, 0, 100, 10);
    b.GetPixel(50, 5, &mid);
    EXPECT_GE(mid.GetG(), 245);
    // Positions have to begin at 0 and end at 1; this list begins at 0.2.
    const REAL bad[] = {0.2f, 1};
    EXPECT_EQ(brush.SetInterpolationColors(presets, bad, 2), InvalidParameter);
}

TEST(GdiplusBrushes, PenFillsAndCopies) {
    Pen pen(Color(255, 1, 2, 3), 2.5f);
    EXPECT_EQ(pen.GetPenType(), PenTypeSolidColor);
    HatchBrush hatch(HatchStyleCross, Color(255, 0, 0, 0));
    pen.SetBrush(&hatch);
    EXPECT_EQ(pen.GetPenType(), PenTypeHatchFill);
    Color c;
    // A hatch has no single colour to give, so the pen answers with a state error even though it
    // was made from a colour.
    EXPECT_EQ(pen.GetColor(&c), WrongState);
    std::unique_ptr<Pen> copy(pen.Clone());
    EXPECT_FLOAT_EQ(copy->GetWidth(), 2.5f);
    EXPECT_EQ(copy->GetPenType(), PenTypeHatchFill);
    // Both Clone and GetBrush hand over a new object that the caller must delete, hence the
    // unique_ptr.
    std::unique_ptr<Brush> fill(copy->GetBrush());
    EXPECT_EQ(fill->GetType(), BrushTypeHatchFill);
    pen.SetDashStyle(DashStyleDashDotDot);
    // One dash and two dots, each followed by a gap, make six entries.
    EXPECT_EQ(pen.GetDashPatternCount(), 6);
}
