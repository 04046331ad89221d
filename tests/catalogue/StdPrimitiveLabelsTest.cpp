/*
 * Checks the label and title shapes of a standard symbol: their colours, the rectangle each gives
 * its text, the size it asks for and the pixels it draws. A shape derives its text's place from
 * its own rectangle, so the tests set the one and read the other. Exact sizes come from a fake
 * measurer through a null surface, while the drawing tests render to an off-screen canvas and
 * probe single pixels. The last test uses real text widths and compares positions instead of fixed
 * values.
 */
#include <gtest/gtest.h>

#include "catalogue/CGOStdPrimitiveInputGroupLabel.h"
#include "catalogue/CGOStdPrimitiveInputLabel.h"
#include "catalogue/CGOStdPrimitiveOutputGroupLabel.h"
#include "catalogue/CGOStdPrimitiveOutputLabel.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "tests/platform/gdiplus/Canvas.h"
#include "support/FakeTextMeasurer.h"

using Gdiplus::PointF;
using Gdiplus::RectF;
using gdiplus_test::Canvas;

namespace {

void ExpectRect(const RectF& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.X, x, 1e-5f);
    EXPECT_NEAR(r.Y, y, 1e-5f);
    EXPECT_NEAR(r.Width, w, 1e-5f);
    EXPECT_NEAR(r.Height, h, 1e-5f);
}

TEST(StdPrimitiveLabels, KindsAndColours) {
    CGOStdPrimitiveInputLabel input(0, "a", 0);
    CGOStdPrimitiveOutputLabel output(0, "a", 0);
    CGOStdPrimitiveInputGroupLabel inputGroup(0, 1, "a");
    CGOStdPrimitiveOutputGroupLabel outputGroup(0, 1, "a");
    CGOStdPrimitiveTitle title(RectF(0, 0, 9, 0), "a", true);
    struct Case {
        const CGraphicsObj* object;
        const CGOSingleLineText& text;
        int kind;
        Gdiplus::ARGB shape, ink;
        int alignment;
    };
    // Row and group labels on the same side align their text oppositely: 0 for the input label, 2
    // for the input group. Group labels have alpha 0x80 in both shape and text, so what lies under
    // them shows through.
    const Case cases[] = {
        {&input, input.GetTextObject(), 25, 0xff808080, 0xffffffff, 0},
        {&output, output.GetTextObject(), 26, 0xff808080, 0xffffffff, 2},
        {&inputGroup, inputGroup.GetTextObject(), 22, 0x80808080, 0x80ffffff, 2},
        {&outputGroup, outputGroup.GetTextObject(), 23, 0x80808080, 0x80ffffff, 0},
        {&title, title.GetTextObject(), 27, 0xffffffff, 0xff000000, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->GetKind(), c.kind);
        EXPECT_EQ(c.object->GetColor(), c.shape) << c.kind;
        EXPECT_EQ(c.text.GetColor(), c.ink) << c.kind;
        EXPECT_EQ(c.text.m_horizontalAlignment, c.alignment) << c.kind;
        EXPECT_EQ(c.text.m_verticalAlignment, 1) << c.kind;
    }
}

TEST(StdPrimitiveLabels, RowLabelsSitInTheirRowAndPlaceTheirText) {
    CGOStdPrimitiveInputLabel input(0, "In", 0);
    // A new label knows its row but not its width. Its text starts 1.25 in and loses 1.75 of
    // width, which gives 0 - 1.75 = -1.75 here; the value is not clamped and turns positive once
    // SetRect supplies a real width.
    ExpectRect(input.GetRect(), 0, 2.2f, 0, 1.6f);
    ExpectRect(input.GetTextObject().GetRect(), 1.25f, 2.31f, -1.75f, 1.6f);

    CGOStdPrimitiveOutputLabel output(1, "Out", 0);
    output.SetRect(RectF(3, 4.2f, 4, 1.6f));
    // The output text keeps the full width of 4 and moves left by 1.25, so it ends at 5.75, which
    // is 1.25 short of the label's right edge at 7.
    ExpectRect(output.GetTextObject().GetRect(), 1.75f, 4.31f, 4, 1.6f);

    input.SetRect(RectF(0, 2.2f, 4, 1.6f));
    ExpectRect(input.GetTextObject().GetRect(), 1.25f, 2.31f, 2.25f, 1.6f);
}

TEST(StdPrimitiveLabels, GroupLabelSpansItsRows) {
    CGOStdPrimitiveInputGroupLabel group(2, 3, "Mix");
    // Rows are 2 apart with a gap of 0.4: row 2 starts at 2.2 + 2 * 2 = 6.2, and three rows take 3
    // * 2 - 0.4 = 5.6.
    ExpectRect(group.GetRect(), 0, 6.2f, 0, 5.6f);
    EXPECT_EQ(group.GetText(), CString("Mix"));
    EXPECT_EQ(group.GetFirstRow(), 2);
    EXPECT_EQ(group.GetRowCount(), 3);
    group.SetRect(RectF(0, 6.2f, 4, 5.6f));
    ExpectRect(group.GetTextObject().GetRect(), 0, 6.31f, 3.5f, 5.6f);

    CGOStdPrimitiveOutputGroupLabel outputGroup(0, 1, "x");
    ExpectRect(outputGroup.GetRect(), 0, 2.2f, 0, 1.6f);
    outputGroup.SetRect(RectF(2, 2.2f, 4, 1.6f));
    ExpectRect(outputGroup.GetTextObject().GetRect(), 2.5f, 2.31f, 3.5f, 1.6f);
}

TEST(StdPrimitiveLabels, TitleIsAlwaysOneAndAHalfHigh) {
    CGOStdPrimitiveTitle title(RectF(0, 0, 9, 0), "T", true);
    ExpectRect(title.GetRect(), 0, 0, 9, 1.5f);
    title.SetRect(RectF(1, 2, 7, 11));
    ExpectRect(title.GetRect(), 1, 2, 7, 1.5f);
    ExpectRect(title.GetTextObject().GetRect(), 1, 2.11f, 7, 1.5f);
    EXPECT_FALSE(title.SetColor(0xffffffff));
    EXPECT_TRUE(title.SetColor(0xff00ff00));
}

TEST(StdPrimitiveLabels, SizesAddTheRoomAroundTheText) {
    // The fake is never passed on: it works by being alive, so it must stand before the GetSize
    // calls.
    qm::test::FakeTextMeasurer measurer;
    CGOStdPrimitiveInputLabel input(0, "2", 0);
    CGOStdPrimitiveOutputLabel output(0, "2", 0);
    CGOStdPrimitiveInputGroupLabel group(0, 2, "2");
    CGOStdPrimitiveTitle plain(RectF(), "2", true);
    CGOStdPrimitiveTitle badged(RectF(), "2", false);
    // The text "2" measures 2. Row labels add 1.75, group labels 1.5, a plain title 1 and a badged
    // title 3, the further 2 being room for the badge.
    EXPECT_FLOAT_EQ(input.GetSize(nullptr).Width, 3.75f);
    EXPECT_FLOAT_EQ(output.GetSize(nullptr).Width, 3.75f);
    EXPECT_FLOAT_EQ(group.GetSize(nullptr).Width, 3.5f);
    EXPECT_FLOAT_EQ(plain.GetSize(nullptr).Width, 3);
    EXPECT_FLOAT_EQ(badged.GetSize(nullptr).Width, 5);
    EXPECT_FLOAT_EQ(input.GetSize(nullptr).Height, 1);
}

// The row label shapes: the input label is square at the left and round at the right.
TEST(StdPrimitiveLabels, InputAndOutputShapesMirrorEachOther) {
    Canvas inputCanvas(100, 30), outputCanvas(100, 30);
    CGOStdPrimitiveInputLabel input(0, "", 0);
    CGOStdPrimitiveOutputLabel output(0, "", 0);
    // At zoom 10 the label covers x 0..80 and y 2..18 (offset -2.2 in y moves it up).
    input.SetRect(RectF(0, 2.2f, 8, 1.6f));
    output.SetRect(RectF(0, 2.2f, 8, 1.6f));
    input.Draw(&inputCanvas.graphics, 10, PointF(0, -2.0f));
    output.Draw(&outputCanvas.graphics, 10, PointF(0, -2.0f));
    // Corners: square ends fill them, round ends leave them clear.
    EXPECT_EQ(inputCanvas.At(1, 3), 0xff808080u);
    EXPECT_EQ(inputCanvas.Alpha(79, 3), 0);
    EXPECT_EQ(outputCanvas.Alpha(1, 3), 0);
    EXPECT_EQ(outputCanvas.At(78, 3), 0xff808080u);
    EXPECT_EQ(inputCanvas.At(40, 10), 0xff808080u);
}

TEST(StdPrimitiveLabels, BadgedTitleDrawsTheRedBadge) {
    Canvas plainCanvas(120, 30), badgedCanvas(120, 30);
    CGOStdPrimitiveTitle plain(RectF(0, 0, 10, 0), "", true);
    CGOStdPrimitiveTitle badged(RectF(0, 0, 10, 0), "", false);
    plain.Draw(&plainCanvas.graphics, 10, PointF(0, 0));
    badged.Draw(&badgedCanvas.graphics, 10, PointF(0, 0));
    // The badge ellipse (0.2, 0.15, 2, 1.2) at zoom 10; its centre is (12, 7.5), with the white
    // "32" in the middle, so probe beside the digits.
    EXPECT_EQ(badgedCanvas.At(4, 7), 0xffa40000u);
    EXPECT_EQ(plainCanvas.At(4, 7), 0xffffffffu);
    EXPECT_EQ(plainCanvas.At(60, 7), 0xffffffffu);
}

// The leftmost column with dark text ink; the bar is white and the badge red and white.
int LeftmostInk(Canvas& canvas, int width) {
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < 24; ++y) {
            const Gdiplus::ARGB c = canvas.At(x, y);
            // An untouched pixel has all channels 0 and would pass as dark, hence the alpha test.
            // The badge red 0xa4 is 164 and fails the limit of 100. The 24 rows searched are the
            // title's height of 1.5 at zoom 16.
            if ((c >> 24) != 0 && gdiplus_test::Red(c) < 100 && gdiplus_test::Green(c) < 100) return x;
        }
    return -1;
}

TEST(StdPrimitiveLabels, BadgedTitleShiftsItsTextWhenALittleWider) {
    constexpr float zoom = 16;
    Canvas measuring(10, 10);
    CGOStdPrimitiveTitle probe(RectF(), "Wave", false);
    const float needed = probe.GetSize(&measuring.graphics).Width;
    auto inkAt = [&](float extra) {
        Canvas canvas(400, 30);
        CGOStdPrimitiveTitle title(RectF(0, 0, needed + extra, 0), "Wave", false);
        title.Draw(&canvas.graphics, zoom, PointF(0, 0));
        return LeftmostInk(canvas, 400);
    };
    const int base = inkAt(0);
    // Without ink the helper returns -1, and the differences below would mean nothing.
    ASSERT_GT(base, 0);
    // The text is centred over the whole bar, badge included, so it moves by half the extra width;
    // below 2 extra the shift makes that up to a whole unit.
    struct Case {
        float extra;
        float units;
    };
    const Case cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {2.0f, 1.0f}, {3.0f, 1.5f}};
    // An extra of 0.5 centres the text 0.25 further right and the shift adds 0.75, so it moves 16
    // pixels; an extra of 3 moves it 1.5 units, or 24 pixels. The slack of 1.5 pixels covers glyph
    // edges that fall between pixels.
    for (const Case& c : cases) EXPECT_NEAR(inkAt(c.extra) - base, c.units * zoom, 1.5f) << c.extra;
}

}  // namespace
