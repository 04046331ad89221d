/*
 * Checks the state flags of a catalogue button and the frame it paints from them. Setters report
 * whether the value changed, and a change of frame visibility lays the button out again. Drawing
 * is judged by pixels on a small canvas: selected, pressed and hover each add their share to the
 * alpha of a white fill and a black outline, while position, size and outline width follow from
 * rectangle, offset and zoom.
 */
#include <gtest/gtest.h>

#include "catalogue/CGOButton.h"
#include "tests/platform/gdiplus/Canvas.h"

using Gdiplus::PointF;
using Gdiplus::RectF;
using gdiplus_test::Canvas;

namespace {

// Counts the layouts a state change causes.
class CountingButton : public CGOButton {
public:
    using CGOButton::CGOButton;
    // Still forwards to the base, so the rectangle is really set. A call from the base constructor
    // would not reach this override, so the count covers what happens after construction.
    void SetRect(const RectF& rect) override {
        ++layouts;
        CGOButton::SetRect(rect);
    }
    int layouts = 0;
};

struct States {
    bool selected, pressed, hover;
};

void Apply(CGOButton& button, const States& s) {
    button.SetSelected(s.selected);
    button.SetPressed(s.pressed);
    button.SetHover(s.hover);
}

TEST(CGOButton, StartsInTheDefaultStates) {
    CGOButton button(RectF(1, 2, 3, 4), false);
    EXPECT_EQ(button.GetKind(), 0);
    EXPECT_FALSE(button.IsVisible());
    EXPECT_FALSE(button.IsHover() || button.IsSelected() || button.IsPressed() || button.IsDisabled());
    EXPECT_TRUE(button.IsFrameShown());
    EXPECT_TRUE(button.GetRect().Equals(RectF(1, 2, 3, 4)));
}

TEST(CGOButton, SettersReportChanges) {
    CGOButton button(RectF(), true);
    using Setter = bool (CGOButton::*)(bool);
    using Getter = bool (CGOButton::*)() const;
    const std::pair<Setter, Getter> states[] = {{&CGOButton::SetHover, &CGOButton::IsHover},
                                                {&CGOButton::SetSelected, &CGOButton::IsSelected},
                                                {&CGOButton::SetPressed, &CGOButton::IsPressed},
                                                {&CGOButton::SetDisabled, &CGOButton::IsDisabled}};
    // Starts from false, so the first set is a change, the repeated one is not, and the reset is
    // again. The button is shared by the rounds, which works because each leaves its flag false.
    for (const auto& [set, get] : states) {
        EXPECT_TRUE((button.*set)(true));
        EXPECT_TRUE((button.*get)());
        EXPECT_FALSE((button.*set)(true));
        EXPECT_TRUE((button.*set)(false));
        EXPECT_FALSE((button.*get)());
    }
}

TEST(CGOButton, FrameShownLaysOutOnlyOnChange) {
    CountingButton button(RectF(5, 6, 7, 8), true);
    EXPECT_FALSE(button.SetFrameShown(true));
    EXPECT_EQ(button.layouts, 0);
    EXPECT_TRUE(button.SetFrameShown(false));
    EXPECT_EQ(button.layouts, 1);
    EXPECT_TRUE(button.GetRect().Equals(RectF(5, 6, 7, 8)));
    EXPECT_FALSE(button.SetFrameShown(false));
    EXPECT_EQ(button.layouts, 1);
}

// A button of (10, 10, 80, 80) has a 4-pixel outline: pixels 8 and 9 left of its edge carry the
// outline alone, the middle carries the fill alone.
TEST(CGOButton, FrameAlphasAddUpByState) {
    struct Case {
        States states;
        int fillAlpha, outlineAlpha;
    };
    // Fill and outline alphas are sums: selected gives 100 and 40, pressed 20 and 10, hover 40 and
    // 20. With the three together that makes 160 and 70.
    const Case cases[] = {
        {{false, false, false}, 0, 0},    {{true, false, false}, 100, 40}, {{false, true, false}, 20, 10},
        {{false, false, true}, 40, 20},   {{true, false, true}, 140, 60},  {{true, true, true}, 160, 70},
    };
    for (const Case& c : cases) {
        CGOButton button(RectF(10, 10, 80, 80), true);
        button.SetDisabled(true);  // no part of the frame
        Apply(button, c.states);
        Canvas canvas(100, 100);
        button.Draw(&canvas.graphics, 1, PointF(0, 0));
        const Gdiplus::ARGB fill = canvas.At(50, 50);
        const Gdiplus::ARGB outline = canvas.At(8, 50);
        // The top byte of an ARGB value is its alpha; the lower three hold the colour.
        EXPECT_EQ(int(fill >> 24), c.fillAlpha) << c.fillAlpha;
        EXPECT_EQ(int(outline >> 24), c.outlineAlpha) << c.fillAlpha;
        // Colour is compared just where something was painted, as an untouched pixel is
        // transparent black and would not be white.
        if (c.fillAlpha) {
            EXPECT_EQ(fill & 0xffffff, 0xffffffu);
        }
        if (c.outlineAlpha) {
            EXPECT_EQ(outline & 0xffffff, 0u);
        }
    }
}

TEST(CGOButton, FrameFollowsOffsetAndZoom) {
    CGOButton button(RectF(2, 2, 10, 10), true);
    button.SetSelected(true);
    Canvas canvas(60, 60);
    button.Draw(&canvas.graphics, 2, PointF(3, 3));
    // (5, 5, 10, 10) * 2 = (10, 10, 20, 20).
    EXPECT_EQ(canvas.Alpha(20, 20), 100);
    // The scaled frame spans 10 to 30, so 35 and 5 lie outside it, beyond the reach of its thin
    // outline.
    EXPECT_EQ(canvas.Alpha(35, 20), 0);
    EXPECT_EQ(canvas.Alpha(5, 5), 0);
}

// The outline is 1 pixel up to a height of 20 and h/20 above, centred on the edge at x 10: from
// 2 pixels it reaches pixel 9, from 4 pixels pixel 8.
TEST(CGOButton, OutlineWidthGrowsWithHeightAbove20) {
    struct Case {
        float height;
        bool reaches9, reaches8;
    };
    // Half the outline lies outside the edge: height 40 gives 2 pixels and covers pixel 9, height
    // 80 gives 4 and covers 8 as well. At 20 and below, the half pixel outside is too little to
    // show at 9.
    const Case cases[] = {{4, false, false}, {20, false, false}, {40, true, false}, {80, true, true}};
    for (const Case& c : cases) {
        CGOButton button(RectF(10, 10, 30, c.height), true);
        button.SetHover(true);
        Canvas canvas(60, 100);
        button.Draw(&canvas.graphics, 1, PointF(0, 0));
        // Row 11 is sampled because the lowest button, 4 high, ends at y 14.
        EXPECT_GT(canvas.Alpha(10, 11), 0) << c.height;
        EXPECT_EQ(canvas.Alpha(9, 11) > 0, c.reaches9) << c.height;
        EXPECT_EQ(canvas.Alpha(8, 11) > 0, c.reaches8) << c.height;
    }
}

TEST(CGOButton, HiddenFrameDrawsNothing) {
    CGOButton button(RectF(10, 10, 20, 20), true);
    // A selected button would otherwise show a fill, so an empty pixel proves that the frame is
    // hidden.
    button.SetSelected(true);
    button.SetFrameShown(false);
    Canvas canvas(40, 40);
    button.Draw(&canvas.graphics, 1, PointF(0, 0));
    EXPECT_EQ(canvas.At(20, 20), 0u);
}

TEST(CGOButton, EmptyAndNegativeRectanglesDrawNoFill) {
    for (const RectF& r : {RectF(10, 10, 0, 0), RectF(10, 10, -5, -5)}) {
        CGOButton button(r, true);
        button.SetSelected(true);
        Canvas canvas(20, 20);
        button.Draw(&canvas.graphics, 1, PointF(0, 0));
        // Drawing without a graphics object must be tolerated too.
        button.Draw(nullptr, 1, PointF(0, 0));
        EXPECT_EQ(canvas.Alpha(2, 2), 0);
    }
}

}  // namespace
