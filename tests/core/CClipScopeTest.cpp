/*
 * Fills a whole canvas while a scoped GDI+ clip is active and reads pixels afterwards, so the clip
 * shows by what was painted and what stayed transparent. The inner blocks matter: closing one ends
 * the scope, which puts back the clip that was set before it.
 */
#include "core/CClipScope.h"

#include <gtest/gtest.h>

#include "tests/platform/gdiplus/Canvas.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

TEST(CClipScope, IntersectsWithTheCurrentClipAndRestoresIt) {
    Canvas c(40, 40);
    c.graphics.SetClip(RectF(0, 0, 20, 20));
    {
        CClipScope clip(&c.graphics, RectF(10, 10, 20, 20), CombineModeIntersect);
        RectF bounds;
        c.graphics.GetClipBounds(&bounds);
        EXPECT_FLOAT_EQ(bounds.X, 10);
        EXPECT_FLOAT_EQ(bounds.Width, 10);
        SolidBrush red(Color(255, 255, 0, 0));
        c.graphics.FillRectangle(&red, 0, 0, 40, 40);
    }
    EXPECT_EQ(c.At(15, 15), 0xFFFF0000u);
    EXPECT_EQ(c.Alpha(5, 5), 0);
    EXPECT_EQ(c.Alpha(25, 25), 0);

    // Only a second fill can show the restore: (5, 5) lies outside the 10 to 20 intersection but
    // inside the earlier 0 to 20 clip, while (25, 25) lies outside both.
    SolidBrush blue(Color(255, 0, 0, 255));
    c.graphics.FillRectangle(&blue, 0, 0, 40, 40);
    EXPECT_EQ(c.At(5, 5), 0xFF0000FFu);    // the old clip is back
    EXPECT_EQ(c.Alpha(25, 25), 0);
}

TEST(CClipScope, ExcludeCutsAHoleAndReplaceWidensTheClip) {
    Canvas c(40, 40);
    SolidBrush red(Color(255, 255, 0, 0));
    {
        CClipScope clip(&c.graphics, RectF(10, 10, 10, 10), CombineModeExclude);
        c.graphics.FillRectangle(&red, 0, 0, 40, 40);
    }
    EXPECT_EQ(c.At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(c.Alpha(15, 15), 0);

    // The two rectangles do not overlap, so an intersection would leave (25, 25) unpainted.
    Canvas r(40, 40);
    r.graphics.SetClip(RectF(0, 0, 10, 10));
    {
        CClipScope clip(&r.graphics, RectF(20, 20, 10, 10), CombineModeReplace);
        r.graphics.FillRectangle(&red, 0, 0, 40, 40);
    }
    EXPECT_EQ(r.At(25, 25), 0xFFFF0000u);
    EXPECT_EQ(r.Alpha(5, 5), 0);
}
