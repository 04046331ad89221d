#include "core/LabelBadge.h"

#include <gtest/gtest.h>

#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "tests/platform/gdiplus/Canvas.h"

using gdiplus_test::Canvas;

namespace {

constexpr float kZoom = 60;
const Gdiplus::PointF kPosition(2, 1);

// The text's box as the badge measures it: Arial at 1.1 zoom in a box 1000 wide.
Gdiplus::RectF Measured(Canvas& canvas, const WCHAR* text) {
    const Gdiplus::FontFamily family = CreateFontFamilyWithFallback(u"Arial", u"Arial");
    const Gdiplus::Font font(&family, 1.1f * kZoom, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    return MeasureText(&canvas.graphics, text, &font, 1000);
}

// The first column from the left on row y that is not transparent; -1 when none.
int FirstInkedColumn(Canvas& canvas, int y) {
    for (int x = 0; x < int(canvas.bitmap.GetWidth()); ++x)
        if (canvas.Alpha(x, y) != 0) return x;
    return -1;
}

TEST(LabelBadge, TheBadgeFramesTheTextWithItsOutlineAndTextColours) {
    Canvas canvas(900, 300);
    const Gdiplus::RectF box = Measured(canvas, u"Ill");
    ASSERT_GT(box.Width, 0);
    DrawLabelBadge(&canvas.graphics, "Ill", kPosition, 100, kZoom);
    const float h = box.Height;
    const Gdiplus::RectF badge(kPosition.X * kZoom + box.X, kPosition.Y * kZoom + box.Y - 0.3f * h,
                               box.Width + 0.6f * h, 1.4f * h);
    const int middle = int(badge.Y + badge.Height / 2);
    // The outline's pen is 0.05 h wide and centred on the badge's left edge.
    EXPECT_NEAR(FirstInkedColumn(canvas, middle), badge.X - 0.025f * h, 1);
    EXPECT_EQ(canvas.At(int(badge.X), middle), 0xFFC0C0C0u);
    EXPECT_EQ(canvas.At(int(badge.X + badge.Width) - 1, middle) >> 24, 0xFFu);
    EXPECT_EQ(canvas.Alpha(int(badge.X), int(badge.Y + badge.Height) + 2), 0) << "nothing below the badge";
    // Inside, between the outline and the text, the shaded fill shows through.
    EXPECT_EQ(canvas.Alpha(int(badge.X + 0.15f * h), middle), 0xC8);
    // The text starts 0.3 h in (plus the glyph's own bearing); its strokes carry the text colour.
    int firstText = -1;
    for (int x = int(badge.X); x < int(badge.X + badge.Width) && firstText < 0; ++x)
        if (canvas.At(x, middle) == 0xFF404040u) firstText = x;
    EXPECT_GE(firstText, int(badge.X + 0.3f * h));
}

TEST(LabelBadge, ATextWiderThanTheLabelAreaMovesLeftByHalfTheExcess) {
    Canvas probe(10, 10);
    const float w = Measured(probe, u"Label").Width;
    struct Case {
        float excess;  // pixels the text is wider than the area
        int shift;
    };
    const Case cases[] = {{-30, 0}, {0, 0}, {10, 5}, {40, 20}};
    int unshifted = -1;
    for (const Case& c : cases) {
        Canvas canvas(900, 300);
        DrawLabelBadge(&canvas.graphics, "Label", kPosition, (w - c.excess) / kZoom, kZoom);
        const int left = FirstInkedColumn(canvas, int(kPosition.Y * kZoom + 0.5f * Measured(canvas, u"Label").Height));
        if (unshifted < 0) unshifted = left;
        EXPECT_EQ(unshifted - left, c.shift) << c.excess;
    }
}

TEST(LabelBadge, NothingWithoutGraphicsAndAnEmptyTextDrawsNoStrayInk) {
    DrawLabelBadge(nullptr, "x", kPosition, 4, kZoom);
    Canvas canvas(200, 200);
    DrawLabelBadge(&canvas.graphics, "", kPosition, 4, kZoom);
    EXPECT_EQ(canvas.Alpha(199, 199), 0);
}

}  // namespace
