// The schematic window's small tools: the tooltip shown for a float rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "editor/IToolTip.h"

namespace {

// Overrides only the integer ShowAt and keeps what arrives there. The float version under test is
// inherited, so the recorded rectangles are its rounded results.
class RecordingToolTip : public IToolTip {
public:
    void RelayEvent(const MSG&) override {}
    void ShowAt(const CString& text, const RECT& rectangle) override {
        texts.push_back(text);
        shown.push_back(rectangle);
    }
    void Hide() override {}
    bool IsShown() const override { return !shown.empty(); }
    void DestroyWindow() override {}
    std::vector<CString> texts;
    std::vector<RECT> shown;
};

TEST(ToolTip, AFloatRectangleIsShownAtItsRoundedEdges) {
    struct Case {
        Gdiplus::RectF area;
        RECT expected;
    };
    // In the first case the right edge is 1.4 + 3.2 = 4.6, which gives 5, and the bottom 2.5 + 0.9
    // = 3.4, which gives 3. Rounding the sizes instead would give 4 and 4. Halves go away from
    // zero: -2.5 becomes -3 and -1.5 becomes -2.
    const Case cases[] = {
        {{1.4f, 2.5f, 3.2f, 0.9f}, {1, 3, 5, 3}},  // the far edges round on their own, not the sizes
        {{-2.5f, -0.4f, 1.0f, 0.3f}, {-3, 0, -2, 0}},
        {{10, 20, 30, 40}, {10, 20, 40, 60}},
    };
    RecordingToolTip tip;
    for (const Case& c : cases) tip.ShowAtRect("tip", c.area);
    // Must hold before the loop, which uses the same index for the cases and the recorded calls.
    ASSERT_EQ(tip.shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const RECT& r = tip.shown[i];
        const RECT& e = cases[i].expected;
        EXPECT_EQ(r.left, e.left) << i;
        EXPECT_EQ(r.top, e.top) << i;
        EXPECT_EQ(r.right, e.right) << i;
        EXPECT_EQ(r.bottom, e.bottom) << i;
        EXPECT_STREQ(tip.texts[i], "tip");
    }
}

}  // namespace
