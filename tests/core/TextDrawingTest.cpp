/*
 * Text is drawn on small off-screen canvases and judged by where its ink lands, not by comparing
 * images, so the limits leave room for the shapes of the glyphs. InkOf reduces a canvas to the
 * bounding box of its inked pixels, and the drawing tests compare that box with the point or
 * rectangle they asked for. The measuring tests compare sizes with one another. The font tests
 * read names, sizes and availability back from the fonts they create.
 */
#include "core/TextDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/gdiplus/Canvas.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

// The rows and columns that hold ink, as a bounding box; empty when nothing was drawn.
struct Ink {
    // The box starts inside out, so the first inked pixel sets all four sides through min and max.
    // right stays -1 when nothing was drawn, which is what Any looks for; the other results mean
    // nothing until Any is true.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
    // Both edges are inked rows, hence the + 1: rows 10 to 21 are 12 high.
    int Height() const { return bottom - top + 1; }
    // Dividing by 2.0 keeps the half: columns 90 to 109 have their centre at 99.5.
    double CentreX() const { return (left + right) / 2.0; }
    double CentreY() const { return (top + bottom) / 2.0; }
};

Ink InkOf(Canvas& c) {
    Ink ink;
    const int w = int(c.bitmap.GetWidth()), h = int(c.bitmap.GetHeight());
    // Alpha runs to 255, so the limit of 64 leaves out the faint fringe of smoothed glyph edges,
    // which would widen the box.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.Alpha(x, y) > 64) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

const char16_t kLong[] = u"many words that will never fit in one line of this box";

}  // namespace

TEST(TextDrawing, DrawTextAtCentresTheTextOnThePointForCentreAlignments) {
    Canvas c(200, 60);
    auto font = CreateFontFromName("Arial", 16, FontStyleRegular);
    DrawTextAt(&c.graphics, PointF(100, 30), u"Centred", font.get(), 0xFF000000, StringAlignmentCenter,
               StringAlignmentCenter);
    const Ink ink = InkOf(c);
    ASSERT_TRUE(ink.Any());
    // Ink does not fill the layout box evenly, as side bearings and the room for ascenders and
    // descenders differ, so the centre is matched only within a few pixels.
    EXPECT_NEAR(ink.CentreX(), 100, 3);
    EXPECT_NEAR(ink.CentreY(), 30, 4);

    Canvas near(200, 60);
    DrawTextAt(&near.graphics, PointF(100, 30), u"Near", font.get(), 0xFF000000, StringAlignmentNear,
               StringAlignmentNear);
    const Ink n = InkOf(near);
    ASSERT_TRUE(n.Any());
    // Near alignment puts the top left corner of the text on the point, so no ink may lie left of
    // it or above it.
    EXPECT_GE(n.left, 100);
    EXPECT_GE(n.top, 30);
}

TEST(TextDrawing, DrawTextAtByFontDrawsInTheColourWithANarrowOrWideName) {
    // The first pass gives the font name as a narrow string and the second as a wide one, to reach
    // both overloads.
    for (int wide = 0; wide < 2; ++wide) {
        Canvas c(120, 40);
        if (wide)
            DrawTextAtByFont(&c.graphics, PointF(4, 4), u"MMMM", u"Arial", 20, FontStyleBold, 0xFFFF0000,
                             StringAlignmentNear, StringAlignmentNear);
        else
            DrawTextAtByFont(&c.graphics, PointF(4, 4), u"MMMM", "Arial", 20, FontStyleBold, 0xFFFF0000,
                             StringAlignmentNear, StringAlignmentNear);
        // Smoothed edge pixels do not have the exact colour, so bold 20-pixel letters are used:
        // their stems are wide enough to hold fully covered pixels. One such pixel is enough and
        // ends both loops.
        bool red = false;
        for (int y = 0; y < 40 && !red; ++y)
            for (int x = 0; x < 120 && !red; ++x) red = c.At(x, y) == 0xFFFF0000u;
        EXPECT_TRUE(red) << wide;
    }
}

TEST(TextDrawing, DrawTextInRectWrapsOnlyWithTheFlag) {
    auto font = CreateFontFromName("Arial", 14, FontStyleRegular);
    Canvas oneLine(300, 200), wrapped(300, 200);
    // The box spans x = 10 to 130, the edge checked below, and is high enough for several lines of
    // 14-pixel text.
    const RectF box(10, 10, 120, 180);
    DrawTextInRect(&oneLine.graphics, box, kLong, font.get(), 0xFF000000, StringAlignmentNear, StringAlignmentNear,
                   false);
    DrawTextInRect(&wrapped.graphics, box, kLong, font.get(), 0xFF000000, StringAlignmentNear, StringAlignmentNear,
                   true);
    const Ink a = InkOf(oneLine), b = InkOf(wrapped);
    ASSERT_TRUE(a.Any());
    ASSERT_TRUE(b.Any());
    EXPECT_LT(a.Height(), 24);               // one line
    EXPECT_GT(b.Height(), 2 * a.Height());   // several lines
    EXPECT_LE(a.right, 130);                 // cut at the box's edge
    EXPECT_LE(b.right, 130);
}

TEST(TextDrawing, DrawTextInRectByFontAlignsFar) {
    Canvas c(200, 40);
    DrawTextInRectByFont(&c.graphics, RectF(0, 0, 200, 40), u"end", u"Arial", 14, FontStyleRegular, 0xFF000000,
                         StringAlignmentFar, StringAlignmentCenter, false);
    const Ink ink = InkOf(c);
    ASSERT_TRUE(ink.Any());
    // The three letters take well under 60 pixels at this size, so text set against the right edge
    // at 200 starts beyond 140, while centred text would start before 100.
    EXPECT_GT(ink.left, 140);
    EXPECT_NEAR(ink.CentreY(), 20, 5);
}

TEST(TextDrawing, MeasuredTextGrowsWithTheStringAndTheFontSizeAndWrapsAtTheWidth) {
    // Measuring needs only the Graphics; the results may be far larger than this 8 by 8 bitmap.
    Canvas c(8, 8);
    auto small = CreateFontFromName("Arial", 10, FontStyleRegular);
    auto large = CreateFontFromName("Arial", 20, FontStyleRegular);
    // A width of 1000 is more than these short strings need, so nothing wraps and the widths can
    // be compared.
    const RectF shortText = MeasureText(&c.graphics, u"abc", small.get(), 1000);
    const RectF longerText = MeasureText(&c.graphics, u"abcabcabc", small.get(), 1000);
    const RectF larger = MeasureText(&c.graphics, u"abc", large.get(), 1000);
    EXPECT_GT(shortText.Width, 0);
    EXPECT_GT(longerText.Width, shortText.Width);
    EXPECT_GT(larger.Width, shortText.Width);
    EXPECT_GT(larger.Height, shortText.Height);
    EXPECT_FLOAT_EQ(shortText.X, 0);

    // The limit of 80 forces the long string onto several lines: the width stays within it and the
    // height grows instead.
    const RectF narrow = MeasureText(&c.graphics, kLong, small.get(), 80);
    EXPECT_LE(narrow.Width, 80);
    EXPECT_GT(narrow.Height, 2 * shortText.Height);

    // Naming the font, or passing its family, must measure the same as the ready-made font of the
    // same size and style.
    const RectF byName = MeasureTextByFont(&c.graphics, u"abc", u"Arial", 10, FontStyleRegular, 1000);
    EXPECT_FLOAT_EQ(byName.Width, shortText.Width);
    FontFamily family(u"Arial");
    const RectF byFamily = MeasureTextByFamily(&c.graphics, u"abc", &family, 10, FontStyleRegular, 1000);
    EXPECT_FLOAT_EQ(byFamily.Height, shortText.Height);
}

TEST(TextDrawing, MeasureTextGivesZerosWhenItFails) {
    Canvas c(8, 8);
    auto font = CreateFontFromName("Arial", 10, FontStyleRegular);
    // A negative size makes a Font object that exists but is not valid, unlike the null font tried
    // below.
    Font invalid(u"Arial", -3, FontStyleRegular, UnitPixel);
    for (const RectF& r : {MeasureText(&c.graphics, u"abc", &invalid, 1000), MeasureText(&c.graphics, nullptr, font.get(), 1000),
                           MeasureText(&c.graphics, u"abc", nullptr, 1000), MeasureText(nullptr, u"abc", font.get(), 1000)}) {
        EXPECT_FLOAT_EQ(r.Width, 0);
        EXPECT_FLOAT_EQ(r.Height, 0);
    }
    // The last call had no Graphics at all, so this status was left by one of the three failing
    // calls before it.
    EXPECT_NE(c.graphics.GetLastStatus(), Ok);
}

TEST(TextDrawing, CreateFontFromNameMakesAPixelFontOfTheFamily) {
    auto font = CreateFontFromName("Arial", 12.5f, FontStyleItalic);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsAvailable());
    EXPECT_EQ(font->GetUnit(), UnitPixel);
    EXPECT_FLOAT_EQ(font->GetSize(), 12.5f);
    EXPECT_EQ(font->GetStyle(), FontStyleItalic);
    FontFamily family;
    font->GetFamily(&family);
    // LF_FACESIZE is the length GetFamilyName expects of its buffer, with the terminating null
    // included.
    WCHAR name[LF_FACESIZE];
    family.GetFamilyName(name);
    EXPECT_EQ(std::u16string(name), u"Arial");

    // A Windows-1252 name arrives intact.
    auto accented = CreateFontFromName("Caf\xe9 Sans", 10, FontStyleRegular);
    // The byte 0xE9 has to be converted to U+00E9. Read as UTF-8 it would be a broken sequence,
    // and the name would not match.
    accented->GetFamily(&family);
    family.GetFamilyName(name);
    EXPECT_EQ(std::u16string(name), u"Caf\u00e9 Sans");

    // A size of 0 still gives a Font object and not a null pointer, so a caller has to ask
    // IsAvailable.
    EXPECT_FALSE(CreateFontFromName("Arial", 0, FontStyleRegular)->IsAvailable());
}

TEST(TextDrawing, InstalledFontNamesIncludeArialThatResolvesToAnInstalledFont) {
    const std::vector<CString> names = GetInstalledFontNames();
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find_if(names.begin(), names.end(), [](const CString& n) { return n.Compare("Arial") == 0; }),
              names.end());
    FontFamily arial(u"Arial");
    EXPECT_TRUE(arial.IsAvailable());
    EXPECT_NE(arial.ResolvedFamily(), "DejaVu Sans");  // a real match, not the fallback
    const std::vector<CString> again = GetInstalledFontNames();
    // std::equal below takes no end for the second list, so a shorter one would be read past its
    // end; the sizes must match first.
    ASSERT_EQ(again.size(), names.size());
    // A second call must give the same names in the same order.
    EXPECT_TRUE(std::equal(names.begin(), names.end(), again.begin(),
                           [](const CString& a, const CString& b) { return a.Compare(b) == 0; }));
}
