/*
 * Checks text measuring and drawing by comparing sizes and pixels with one another and with loose
 * bounds, not with stored images, because glyph shapes come from the installed fonts. Measure
 * wraps MeasureString and expects Ok; the drawing tests put opaque black text on a Canvas and look
 * for pixels with alpha, so a new canvas has to start fully transparent. The font tests need the
 * Liberation and DejaVu families on the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Canvas.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

const std::u16string kLong = u"The quick brown fox jumps over the lazy dog again and again";

// Takes lines before chars, while MeasureString wants the character count first, so the last two
// arguments change places in the call. Both may stay null when a test needs only the box. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value.
RectF Measure(Graphics& g, const std::u16string& text, const Font& font, const RectF& layout,
              const StringFormat* format = nullptr, INT* lines = nullptr, INT* chars = nullptr) {
    RectF box;
    EXPECT_EQ(g.MeasureString(text.c_str(), INT(text.size()), &font, layout, format, &box, chars, lines), Ok);
    return box;
}

// The bounding box of all pixels with any alpha.
struct Ink {
    // The edges start inverted, so the first inked pixel sets all four through min and max, and x1
    // stays -1 if nothing was drawn. Edges are inclusive: one pixel at (3, 4) gives x0 = x1 = 3
    // and y0 = y1 = 4.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Any() const { return x1 >= 0; }
};

// Any alpha above 0 counts, so the faint fringe of antialiased glyphs widens the box as well.
Ink FindInk(Canvas& c) {
    Ink ink;
    for (int y = 0; y < int(c.bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(c.bitmap.GetWidth()); ++x)
            if (c.Alpha(x, y) > 0) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

}  // namespace

TEST(GdiplusText, FontFamily_WindowsNamesResolveToInstalledFonts) {
    struct Case {
        const char16_t* name;
        const char* installed;
    };
    // The last case maps to itself: an installed family can also be asked for by its own name.
    for (Case k : {Case{u"Arial", "Liberation Sans"}, Case{u"Courier New", "Liberation Mono"},
                   Case{u"Times New Roman", "Liberation Serif"}, Case{u"Tahoma", "Liberation Sans"},
                   Case{u"Segoe UI", "DejaVu Sans"},
                   Case{u"DejaVu Sans", "DejaVu Sans"}}) {
        FontFamily family(k.name);
        EXPECT_TRUE(family.IsAvailable());
        EXPECT_EQ(family.ResolvedFamily(), k.installed);
        // GetFamilyName takes no buffer size, so the array must have the LF_FACESIZE elements that
        // GDI+ assumes.
        WCHAR name[LF_FACESIZE];
        family.GetFamilyName(name);
        EXPECT_EQ(std::u16string(name), k.name);  // names read back stay the system's
    }
    FontFamily empty(u"");
    EXPECT_FALSE(empty.IsAvailable());
    // A constructor cannot return a status, so the failed lookup is kept in the object and read
    // back here.
    EXPECT_EQ(empty.GetLastStatus(), FontFamilyNotFound);
    Font font(u"", 12, FontStyleRegular, UnitPixel);
    EXPECT_FALSE(font.IsAvailable());
}

TEST(GdiplusText, InstalledFontCollection_ListsArialSorted) {
    InstalledFontCollection fonts;
    INT count = fonts.GetFamilyCount();
    ASSERT_GT(count, 0);
    // The caller owns the array and sizes it from GetFamilyCount; found then tells how many
    // entries were filled.
    std::vector<FontFamily> families(static_cast<size_t>(count));
    INT found = 0;
    ASSERT_EQ(fonts.GetFamilies(count, families.data(), &found), Ok);
    EXPECT_EQ(found, count);
    std::vector<std::u16string> names;
    for (const auto& f : families) names.push_back(f.Name());
    // The default comparison of u16string goes by code unit, so capitals sort before small letters
    // whatever the locale.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The Windows name and the name of the font that stands in for it must both be listed.
    EXPECT_NE(std::find(names.begin(), names.end(), u"Arial"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), u"Liberation Sans"), names.end());
}

TEST(GdiplusText, MeasureString_GrowsWithTextAndFontSize) {
    Canvas c(10, 10, PixelFormat32bppPARGB);
    Font small(u"Arial", 10, FontStyleRegular, UnitPixel), big(u"Arial", 20, FontStyleRegular, UnitPixel);
    // Far larger than the text, so neither wrapping nor the layout's edges influence the sizes.
    const RectF unbounded(0, 0, 1000, 1000);
    RectF a = Measure(c.graphics, u"Hello", small, unbounded);
    RectF b = Measure(c.graphics, u"Hello world", small, unbounded);
    RectF d = Measure(c.graphics, u"Hello", big, unbounded);
    EXPECT_GT(a.Width, 0);
    EXPECT_GT(b.Width, a.Width);
    // The font size doubles; asking for a factor of 1.5 leaves room for rounding and for parts
    // that do not scale exactly.
    EXPECT_GT(d.Width, 1.5 * a.Width);
    EXPECT_GT(d.Height, 1.5 * a.Height);
    // Empty text must come out at exactly 0, without any side padding.
    EXPECT_EQ(Measure(c.graphics, u"", small, unbounded).Width, 0);
    Font points(u"Arial", 15, FontStyleRegular, UnitPoint);  // 15 pt is 20 px at 96 dpi
    EXPECT_NEAR(Measure(c.graphics, u"Hello", points, unbounded).Width, d.Width, 0.01);
    Font bold(u"Arial", 10, FontStyleBold, UnitPixel);
    EXPECT_GT(Measure(c.graphics, u"Hello", bold, unbounded).Width, a.Width);
}

TEST(GdiplusText, MeasureString_DoesNotDependOnTheWorldTransform) {
    Canvas c(10, 10);
    Font font(u"Arial", 11, FontStyleRegular, UnitPixel);
    RectF plain = Measure(c.graphics, kLong, font, RectF(0, 0, 1000, 1000));
    // MeasureString answers in world units. A box given in device pixels would come out three
    // times as large here.
    c.graphics.ScaleTransform(3, 3);
    RectF scaled = Measure(c.graphics, kLong, font, RectF(0, 0, 1000, 1000));
    EXPECT_NEAR(plain.Width, scaled.Width, 0.01);
    EXPECT_NEAR(plain.Height, scaled.Height, 0.01);
}

TEST(GdiplusText, NoWrap_KeepsTextOnOneLine) {
    Canvas c(10, 10);
    Font font(u"Arial", 12, FontStyleRegular, UnitPixel);
    INT wrappedLines = 0, oneLine = 0;
    RectF wrapped = Measure(c.graphics, kLong, font, RectF(0, 0, 100, 1000), nullptr, &wrappedLines);
    StringFormat noWrap(StringFormatFlagsNoWrap);
    RectF single = Measure(c.graphics, kLong, font, RectF(0, 0, 100, 1000), &noWrap, &oneLine);
    EXPECT_GT(wrappedLines, 2);
    EXPECT_EQ(oneLine, 1);
    EXPECT_LE(wrapped.Width, 100.5);
    // The layout is only 100 wide, yet the box reports the full length of the unwrapped line.
    EXPECT_GT(single.Width, 200);
    // At least three wrapped lines were required above, so their box must be taller than two
    // single ones.
    EXPECT_GT(wrapped.Height, 2 * single.Height);
}

TEST(GdiplusText, LayoutHeight_LimitsLinesAndCharactersFitted) {
    Canvas c(10, 10);
    Font font(u"Arial", 12, FontStyleRegular, UnitPixel);
    INT allLines = 0, allChars = 0, lines = 0, chars = 0;
    RectF all = Measure(c.graphics, kLong, font, RectF(0, 0, 100, 1000), nullptr, &allLines, &allChars);
    // With enough height every character counts as fitted, including the spaces at which lines
    // break.
    EXPECT_EQ(allChars, INT(kLong.size()));
    // LineLimit lays out whole lines only. Without it GDI+ may add a last line that is partly
    // outside, and the height check below would not hold.
    StringFormat whole(StringFormatFlagsLineLimit);
    RectF some = Measure(c.graphics, kLong, font, RectF(0, 0, 100, all.Height / 2), &whole, &lines, &chars);
    EXPECT_LT(lines, allLines);
    EXPECT_GT(lines, 0);
    EXPECT_LT(chars, allChars);
    EXPECT_LE(some.Height, all.Height / 2 + 0.01);
}

TEST(GdiplusText, ZeroSizeLayout_CentresTextOnThePoint) {
    Canvas c(200, 100);
    Font font(u"Arial", 16, FontStyleRegular, UnitPixel);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    SolidBrush black(Color(255, 0, 0, 0));
    c.graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    // The length -1 means text up to its terminating null. A point acts as a layout of zero size,
    // so both alignments centre the text on it.
    ASSERT_EQ(c.graphics.DrawString(u"HHHH", -1, &font, PointF(100, 50), &centred, &black), Ok);
    Ink ink = FindInk(c);
    ASSERT_TRUE(ink.Any());
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 100, 2.5);
    // The vertical tolerance is wider because the line box includes room for descenders, which H
    // leaves empty.
    EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 50, 3.5);
    RectF box;
    c.graphics.MeasureString(u"HHHH", -1, &font, PointF(100, 50), &centred, &box);
    // Unlike the ink, the measured box has to be centred almost exactly.
    EXPECT_NEAR(box.X + box.Width / 2, 100, 0.01);
    EXPECT_NEAR(box.Y + box.Height / 2, 50, 0.01);
}

TEST(GdiplusText, NoWrapText_IsCutAtTheLayoutRectangle) {
    Canvas c(300, 40);
    Font font(u"Arial", 14, FontStyleRegular, UnitPixel);
    StringFormat noWrap(StringFormatFlagsNoWrap);
    SolidBrush black(Color(255, 0, 0, 0));
    c.graphics.DrawString(kLong.c_str(), INT(kLong.size()), &font, RectF(10, 5, 80, 30), &noWrap, &black);
    Ink ink = FindInk(c);
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.x0, 10);
    // The rectangle covers x 10 up to 90, so column 89 is the last that may carry ink.
    EXPECT_LE(ink.x1, 89);
    EXPECT_LE(ink.y1 - ink.y0, 20);  // one line
    Canvas free(300, 40);
    // The counter-check: the same text and rectangle without clipping must run well past the edge,
    // which shows that the cut above came from the clip and not from short text.
    StringFormat noClip(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    free.graphics.DrawString(kLong.c_str(), INT(kLong.size()), &font, RectF(10, 5, 80, 30), &noClip, &black);
    EXPECT_GT(FindInk(free).x1, 150);
}

TEST(GdiplusText, Alignment_FarPutsTextAtTheRightEdge) {
    Canvas c(200, 30);
    Font font(u"Arial", 14, FontStyleRegular, UnitPixel);
    StringFormat far;
    far.SetAlignment(StringAlignmentFar);
    SolidBrush black(Color(255, 0, 0, 0));
    c.graphics.DrawString(u"Hi", -1, &font, RectF(0, 0, 200, 30), &far, &black);
    Ink ink = FindInk(c);
    EXPECT_GT(ink.x0, 150);
    EXPECT_LE(ink.x1, 199);
    // The cast gets a value outside the enumeration, whose values are 0 to 2, past the compiler
    // and on to the setter's own check.
    EXPECT_EQ(far.SetAlignment(StringAlignment(7)), InvalidParameter);
}

TEST(GdiplusText, DriverString_PutsEveryCharacterAtItsPosition) {
    Font font(u"Courier New", 20, FontStyleRegular, UnitPixel);
    SolidBrush black(Color(255, 0, 0, 0));
    // "l" at x 10 and x 60 on one baseline: two strokes with nothing between them.
    Canvas c(100, 40);
    const PointF apart[] = {PointF(10, 30), PointF(60, 30)};
    ASSERT_EQ(c.graphics.DrawDriverString(u"ll", 2, &font, &black, apart, DriverStringOptionsCmapLookup, nullptr), Ok);
    // Tells whether columns x0 up to but not including x1 hold any ink, over the canvas's full
    // height of 40.
    const auto inkIn = [&](Canvas& canvas, int x0, int x1) {
        for (int y = 0; y < 40; ++y)
            for (int x = x0; x < x1; ++x)
                if (canvas.Alpha(x, y) > 0) return true;
        return false;
    };
    // Courier New advances 0.6 of its size, 12 pixels at size 20, so the two character cells are
    // 10 to 22 and 60 to 72.
    EXPECT_TRUE(inkIn(c, 10, 22));
    EXPECT_FALSE(inkIn(c, 24, 58));
    EXPECT_TRUE(inkIn(c, 60, 72));
    EXPECT_FALSE(inkIn(c, 0, 9));
    // With realized advances only the first position counts: the second "l" follows at the font's advance.
    Canvas realized(100, 40);
    ASSERT_EQ(realized.graphics.DrawDriverString(u"ll", 2, &font, &black, apart,
                                                 DriverStringOptionsCmapLookup | DriverStringOptionsRealizedAdvance,
                                                 nullptr),
              Ok);
    // The second cell now starts at 10 + 12 = 22 and ends at 34; the position x 60 is ignored.
    EXPECT_TRUE(inkIn(realized, 22, 34));
    EXPECT_FALSE(inkIn(realized, 36, 100));
    // Glyph indices and vertical text are not supported.
    EXPECT_EQ(c.graphics.DrawDriverString(u"l", 1, &font, &black, apart, 0, nullptr), NotImplemented);
    // The positions are required, even for a single character.
    EXPECT_EQ(c.graphics.DrawDriverString(u"l", 1, &font, &black, nullptr, DriverStringOptionsCmapLookup, nullptr),
              InvalidParameter);
}
