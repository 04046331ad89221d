/*
 * Draws graphics objects on small canvases and probes single pixels to see where they land. Shapes
 * are held in grid units, and a point is painted at (point + offset) * zoom, which is how the
 * expected pixels are worked out. A probe on a filled area or stroke must show the exact colour,
 * and one outside it 0, meaning nothing was painted. Text is judged by measured size and by the
 * number of inked rows, because its exact pixels depend on the font.
 */
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/CGOArc.h"
#include "catalogue/CGOEllipse.h"
#include "catalogue/CGOEllipseFilled.h"
#include "catalogue/CGOLine.h"
#include "catalogue/CGOPath.h"
#include "catalogue/CGOPathFilled.h"
#include "catalogue/CGORectFilled.h"
#include "catalogue/CGOSingleLineText.h"
#include "tests/platform/gdiplus/Canvas.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;
using gdiplus_test::Canvas;

namespace {

constexpr Gdiplus::ARGB kRed = 0xffff0000;

// AddPolygon closes the figure, which gives a right-angled triangle with bounds (1, 1, 4, 4).
// Those bounds come back in the rectangle test, and the half of them beyond the long side stays
// blank, which the fill test probes.
Gdiplus::GraphicsPath Triangle() {
    Gdiplus::GraphicsPath path;
    const PointF points[] = {{1, 1}, {5, 1}, {1, 5}};
    path.AddPolygon(points, 3);
    return path;
}

TEST(GraphicsObjShapes, EveryShapeReportsItsKind) {
    const Gdiplus::GraphicsPath path = Triangle();
    const RectF r(0, 0, 1, 1);
    struct Case {
        std::unique_ptr<CGraphicsObj> object;
        int kind;
    };
    // A plain array, because a std::vector filled from a braced list would have to copy the
    // unique_ptr members.
    Case cases[] = {
        {std::make_unique<CGOArc>(r, kRed, 0.2f, 0, 90, 0), 1},
        {std::make_unique<CGOEllipse>(r, kRed, 0.2f, 0), 3},
        {std::make_unique<CGOEllipseFilled>(r, kRed), 4},
        {std::make_unique<CGOLine>(r, kRed, 0.2f, 0), 5},
        {std::make_unique<CGOPath>(&path, kRed, 0.2f, 0), 7},
        {std::make_unique<CGOPathFilled>(&path, kRed), 8},
        {std::make_unique<CGORectFilled>(r, kRed), 10},
        {std::make_unique<CGOSingleLineText>(r, "a", 10, 1.1f, kRed), 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->GetKind(), c.kind);
        EXPECT_EQ(c.object->GetColor(), kRed);
        // None of the constructors above is given a second colour, so this value is the one a
        // shape starts with.
        EXPECT_EQ(c.object->GetColor2(), 0x80808080u);
    }
}

// Each filled shape drawn at offset (1, 2) and zoom 4 lands at ((x + 1) * 4, (y + 2) * 4).
TEST(GraphicsObjShapes, FilledShapesDrawAtOffsetThenZoom) {
    const Gdiplus::GraphicsPath path = Triangle();
    struct Case {
        std::unique_ptr<CGraphicsObj> object;
        Gdiplus::Point inside;
        Gdiplus::Point outside;
    };
    // The first two shapes share a box, and (13, 17) is inside the rectangle but outside the
    // ellipse, so the probes tell them apart. The triangle's outside point is within its bounds:
    // 22 + 26 = 48, beyond the long side, where x + y = 36.
    Case cases[] = {
        // (2, 2, 4, 4) -> pixels 12..28 across, 16..32 down.
        {std::make_unique<CGORectFilled>(RectF(2, 2, 4, 4), kRed), {13, 17}, {29, 20}},
        {std::make_unique<CGOEllipseFilled>(RectF(2, 2, 4, 4), kRed), {20, 24}, {13, 17}},
        // The triangle (1,1) (5,1) (1,5) -> (8,12) (24,12) (8,28).
        {std::make_unique<CGOPathFilled>(&path, kRed), {10, 14}, {22, 26}},
    };
    for (Case& c : cases) {
        Canvas canvas(40, 40);
        // The offset is in grid units and is added before scaling: x 2 gives (2 + 1) * 4 = 12,
        // where scaling first would give 9.
        c.object->Draw(&canvas.graphics, 4, PointF(1, 2));
        EXPECT_EQ(canvas.At(c.inside.X, c.inside.Y), kRed) << c.object->GetKind();
        EXPECT_EQ(canvas.At(c.outside.X, c.outside.Y), 0u) << c.object->GetKind();
    }
}

TEST(GraphicsObjShapes, LineWithNegativeExtentRunsBackFromItsStart) {
    Canvas canvas(60, 20);
    // For a line, width and height are a signed step from the start and must not be treated as an
    // empty rectangle: 6 - 4 = 2, times 8 is 16. The pen is 0.25 * 8 = 2 pixels wide.
    CGOLine line(RectF(6, 1, -4, 0), kRed, 0.25f, Gdiplus::DashStyleSolid);
    line.Draw(&canvas.graphics, 8, PointF(0, 0));
    // From x 48 back to x 16 along y 8.
    EXPECT_EQ(canvas.At(30, 8), kRed);
    EXPECT_EQ(canvas.At(46, 8), kRed);
    EXPECT_EQ(canvas.At(8, 8), 0u);
    EXPECT_EQ(canvas.At(55, 8), 0u);
}

TEST(GraphicsObjShapes, OutlinesScaleTheirPenWithTheZoom) {
    Canvas canvas(60, 60);
    CGOEllipse ellipse(RectF(1, 1, 4, 4), kRed, 0.5f, Gdiplus::DashStyleSolid);
    ellipse.Draw(&canvas.graphics, 10, PointF(0, 0));
    // The left edge at x 10, 5 pixels thick; the centre stays empty.
    EXPECT_EQ(canvas.At(10, 30), kRed);
    // Half of the 5 pixel pen lies on each side of x 10, so it reaches to about 12.5 and still
    // covers 12.
    EXPECT_EQ(canvas.At(12, 30), kRed);
    EXPECT_EQ(canvas.At(30, 30), 0u);

    Canvas arcCanvas(60, 60);
    CGOArc arc(RectF(1, 1, 4, 4), kRed, 0.5f, 0, 90, Gdiplus::DashStyleSolid);
    arc.Draw(&arcCanvas.graphics, 10, PointF(0, 0));
    // 0 to 90 degrees clockwise: the right-hand point to the bottom one.
    EXPECT_EQ(arcCanvas.At(50, 30), kRed);
    EXPECT_EQ(arcCanvas.At(30, 50), kRed);
    EXPECT_EQ(arcCanvas.At(10, 30), 0u);
}

TEST(GraphicsObjShapes, PathRectangleStaysThePathBounds) {
    const Gdiplus::GraphicsPath path = Triangle();
    CGOPath outline(&path, kRed, 0.2f, 0);
    CGOPathFilled filled(&path, kRed);
    for (CGraphicsObj* object : {static_cast<CGraphicsObj*>(&outline), static_cast<CGraphicsObj*>(&filled)}) {
        // Must have no effect, because these shapes take their rectangle from the path.
        object->SetRect(RectF(10, 10, 1, 1));
        const RectF r = object->GetRect();
        EXPECT_FLOAT_EQ(r.X, 1);
        EXPECT_FLOAT_EQ(r.Y, 1);
        EXPECT_FLOAT_EQ(r.Width, 4);
        EXPECT_FLOAT_EQ(r.Height, 4);
    }
    // A null path is accepted, and drawing such a shape paints nothing.
    CGOPath empty(nullptr, kRed, 0.2f, 0);
    Canvas canvas(16, 16);
    empty.Draw(&canvas.graphics, 4, PointF(0, 0));
    EXPECT_EQ(canvas.At(2, 2), 0u);
}

TEST(GraphicsObjShapes, TextSizeIsMeasuredInGridUnitsWhateverTheZoom) {
    Canvas canvas(16, 16);
    CGOSingleLineText text(RectF(0, 0, 10, 2), "Frequency", 10, 1.1f, kRed);
    const Gdiplus::SizeF size = text.GetSize(&canvas.graphics);
    // The limits are loose because the width depends on the font in use.
    EXPECT_GT(size.Width, 2);
    EXPECT_LT(size.Width, 12);
    EXPECT_GT(size.Height, 1);
    EXPECT_LT(size.Height, 3);
    // Drawing at another zoom does not change the measurement.
    Canvas large(200, 40);
    text.Draw(&large.graphics, 16, PointF(0, 0));
    // The draw at zoom 16 must leave nothing behind in the object that alters a later measurement.
    EXPECT_FLOAT_EQ(text.GetSize(&canvas.graphics).Width, size.Width);

    CGOSingleLineText empty(RectF(0, 0, 10, 2), "", 10, 1.1f, kRed);
    EXPECT_FLOAT_EQ(empty.GetSize(&canvas.graphics).Width, 0);
}

TEST(GraphicsObjShapes, TextWiderThanItsRectangleStaysOnOneLine) {
    Canvas canvas(200, 120);
    // A rectangle 3 units wide and 12 high at zoom 8: a wrapped text would reach far below its
    // first line, which is centred at y 48.
    CGOSingleLineText text(RectF(0, 0, 3, 12), "many words that do not fit", 10, 1.1f, kRed);
    text.Draw(&canvas.graphics, 8, PointF(0, 0));
    int rowsWithInk = 0;
    for (int y = 0; y < 120; ++y) {
        bool ink = false;
        for (int x = 0; x < 200 && !ink; ++x) ink = canvas.Alpha(x, y) > 0;
        rowsWithInk += ink;
    }
    // The lower limit shows that text was drawn at all. The upper one allows 15 rows, less than 2
    // grid units at zoom 8, while the rectangle is 12 units high.
    EXPECT_GT(rowsWithInk, 2);
    EXPECT_LT(rowsWithInk, 16);
}

TEST(GraphicsObjShapes, InvisibleShapeIsSkipped) {
    Canvas canvas(20, 20);
    CGOEllipseFilled disc(RectF(0, 0, 2, 2), kRed);
    // Hiding has to work in three places: normal drawing, the shadow pass and hit testing. Both
    // probes use the disc's centre, which would be painted and hit if the disc were visible.
    disc.SetVisible(false);
    disc.DrawIfVisible(&canvas.graphics, 8, PointF(0, 0));
    disc.DrawShadow(&canvas.graphics, 8, PointF(0, 0));
    EXPECT_EQ(canvas.At(8, 8), 0u);
    EXPECT_EQ(disc.HitTest(PointF(1, 1)), nullptr);
}

}  // namespace
