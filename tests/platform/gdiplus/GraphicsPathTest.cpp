/*
 * Builds paths from arcs, lines, curves, rectangles and ellipses and checks the resulting points,
 * point types and hit tests. Points and types run in parallel: a type says whether its point
 * starts a figure, ends a line or belongs to a Bézier, with flag bits such as the close mark on
 * top. Several tests change a path in place with Transform, Flatten, Widen or AddPath and then
 * question the same object, so the order of calls inside them matters.
 */
#include "platform/gdiplus/GraphicsPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

std::vector<PointF> Points(const GraphicsPath& p) { return p.Points(); }

}  // namespace

TEST(GdiplusGraphicsPath, AddArc_AnglesAreClockwiseToThePointOnTheEllipse) {
    struct Case {
        REAL start, sweep;
        PointF first, last;
    };
    // Ellipse in (0, 0, 200, 100): centre (100, 50).
    const Case cases[] = {
        {0, 90, PointF(200, 50), PointF(100, 100)},
        {90, 90, PointF(100, 100), PointF(0, 50)},
        {180, 90, PointF(0, 50), PointF(100, 0)},
        {-90, 180, PointF(100, 0), PointF(100, 100)},
        // The ray at 45° meets the flat ellipse where y − 50 = x − 100.
        {45, -45, PointF(REAL(100 + 100 / std::sqrt(5.0)), REAL(50 + 100 / std::sqrt(5.0))), PointF(200, 50)},
    };
    for (const Case& k : cases) {
        GraphicsPath p;
        p.AddArc(0.0f, 0.0f, 200.0f, 100.0f, k.start, k.sweep);
        auto pts = Points(p);
        // One Bézier takes four points, the least an arc can have; the ASSERT also keeps front()
        // and back() from running on an empty vector.
        ASSERT_GE(pts.size(), 4u);
        EXPECT_NEAR(pts.front().X, k.first.X, 0.01) << k.start;
        EXPECT_NEAR(pts.front().Y, k.first.Y, 0.01) << k.start;
        EXPECT_NEAR(pts.back().X, k.last.X, 0.01) << k.start;
        EXPECT_NEAR(pts.back().Y, k.last.Y, 0.01) << k.start;
    }
}

TEST(GdiplusGraphicsPath, ConsecutiveSegmentsJoinIntoOneFigure) {
    GraphicsPath p;
    p.AddLine(0.0f, 0.0f, 10.0f, 0.0f);
    // The arc's centre is (15, 5), so 270° starts it at (15, 0) and it ends at (20, 5). The path
    // has to bridge from (10, 0) to (15, 0) with a line, while the next line begins where the arc
    // stops.
    p.AddArc(10.0f, 0.0f, 10.0f, 10.0f, 270, 90);
    p.AddLine(20.0f, 5.0f, 20.0f, 20.0f);
    p.CloseFigure();
    const auto& types = p.Types();
    int starts = 0;
    // The mask drops flag bits such as the close mark, leaving the bare type to compare.
    for (BYTE t : types) starts += (t & PathPointTypePathTypeMask) == PathPointTypeStart;
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(types.back() & PathPointTypeCloseSubpath);
    p.AddLine(50.0f, 50.0f, 60.0f, 60.0f);  // after a close a new figure starts
    // The new line adds two points, so its start is the second from the end.
    EXPECT_EQ(p.Types()[p.GetPointCount() - 2] & PathPointTypePathTypeMask, PathPointTypeStart);
}

TEST(GdiplusGraphicsPath, AddCurve_PassesThroughItsPointsAndTensionZeroIsStraight) {
    const PointF pts[] = {PointF(0, 0), PointF(10, 10), PointF(20, 0), PointF(30, 10)};
    GraphicsPath curve;
    curve.AddCurve(pts, 4, 0.5f);
    const auto& cp = curve.Points();
    ASSERT_EQ(cp.size(), 10u);  // start + 3 Béziers
    // The curve's own points sit at every third index, 0, 3, 6 and 9, with two control points
    // between neighbours.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(cp[size_t(3 * i)].X, pts[i].X);
        EXPECT_FLOAT_EQ(cp[size_t(3 * i)].Y, pts[i].Y);
    }
    GraphicsPath straight;
    straight.AddCurve(pts, 4, 0.0f);
    straight.Flatten();
    for (const PointF& q : straight.Points()) {
        // Every flattened point lies on one of the three straight segments.
        double t = std::fmod(q.X, 20.0);
        // The points zigzag with a period of 20 in x: x = 25 gives t = 5 and y = 5, while x = 15
        // gives t = 15 and y = 20 - 15 = 5.
        double expected = t <= 10 ? t : 20 - t;
        EXPECT_NEAR(q.Y, expected, 0.01);
    }
    GraphicsPath partial;
    // Offset 1 with one segment runs from pts[1] to pts[2], so x goes from 10 to 20.
    EXPECT_EQ(partial.AddCurve(pts, 4, 1, 1, 0.5f), Ok);
    EXPECT_FLOAT_EQ(partial.Points().front().X, 10);
    EXPECT_FLOAT_EQ(partial.Points().back().X, 20);
    // Two segments from offset 2 would end at pts[4], one past the four points given.
    EXPECT_EQ(partial.AddCurve(pts, 4, 2, 2, 0.5f), InvalidParameter);
}

TEST(GdiplusGraphicsPath, FillModes_AlternateAndWindingOfNestedFigures) {
    for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
        GraphicsPath p(mode);
        p.AddRectangle(RectF(0, 0, 30, 30));
        // Both rectangles run the same way, so (15, 15) has winding number 2, which is filled by
        // winding, but an even crossing count, which is a hole by alternate.
        p.AddRectangle(RectF(10, 10, 10, 10));  // same direction
        EXPECT_TRUE(p.IsVisible(5, 5));
        EXPECT_EQ(p.IsVisible(15, 15) != FALSE, mode == FillModeWinding);
        EXPECT_FALSE(p.IsVisible(35, 5));
    }
}

TEST(GdiplusGraphicsPath, GetBoundsTransformAndFlatten) {
    GraphicsPath p;
    p.AddEllipse(10.0f, 20.0f, 40.0f, 20.0f);
    RectF b;
    p.GetBounds(&b);
    EXPECT_NEAR(b.X, 10, 0.01);
    EXPECT_NEAR(b.Y, 20, 0.01);
    EXPECT_NEAR(b.Width, 40, 0.01);
    EXPECT_NEAR(b.Height, 20, 0.01);
    Matrix m;
    m.Scale(2, 3);
    p.Transform(&m);
    p.GetBounds(&b);
    EXPECT_NEAR(b.Width, 80, 0.01);
    EXPECT_NEAR(b.Height, 60, 0.01);
    // The null matrix means flattening without a transform; 0.25 is the largest distance allowed
    // between curve and line.
    p.Flatten(nullptr, 0.25f);
    for (BYTE t : p.Types()) EXPECT_NE(t & PathPointTypePathTypeMask, PathPointTypeBezier);
    EXPECT_GT(p.GetPointCount(), 12);
}

TEST(GdiplusGraphicsPath, OutlineVisibleAndWiden) {
    GraphicsPath p;
    p.AddLine(0.0f, 0.0f, 100.0f, 0.0f);
    Pen pen(Color(255, 0, 0, 0), 6.0f);
    // A pen 6 wide reaches 3 to either side of the line, so 2.5 is a hit and 4 is a miss.
    EXPECT_TRUE(p.IsOutlineVisible(50, 2.5f, &pen));
    EXPECT_FALSE(p.IsOutlineVisible(50, 4.0f, &pen));
    // Widen replaces the line with the outline of its stroke, so the same two points are now
    // tested against the filled area and must give the same answers.
    p.Widen(&pen);
    EXPECT_TRUE(p.IsVisible(50, 2.5f));
    EXPECT_FALSE(p.IsVisible(50, 4.0f));
}

TEST(GdiplusGraphicsPath, AddPathConnectJoinsTheFirstFigure) {
    GraphicsPath a, b;
    a.AddLine(0.0f, 0.0f, 10.0f, 0.0f);
    b.AddLine(20.0f, 0.0f, 30.0f, 0.0f);
    // AddPath changes its target, so the connected case works on a clone and leaves a with its two
    // points for the unconnected case.
    std::unique_ptr<GraphicsPath> joined(a.Clone());
    joined->AddPath(&b, TRUE);
    // Index 2 is b's first point, after a's two: it becomes a line end when connected and stays a
    // figure start otherwise.
    EXPECT_EQ(joined->Types()[2] & PathPointTypePathTypeMask, PathPointTypeLine);
    a.AddPath(&b, FALSE);
    EXPECT_EQ(a.Types()[2] & PathPointTypePathTypeMask, PathPointTypeStart);
}
