/*
 * Paints a text view without a window into a canvas and compares pixels, next to tests of font
 * metrics, scrolling and invalidation. In PaintRig the buffer feeds the attached view, the view
 * paints through a CDC built on the canvas's graphics, and At reads the pixels back. PartRig adds
 * drawing of part of one line, with dc colours chosen by the test. Probe positions are derived
 * from the view's cell size and margin width, so they hold only for the expected fonts, which
 * ExpectProbeFonts checks.
 */
#include "platform/texteditor/CCrystalTextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdiplus/Canvas.h"
#include "platform/texteditor/CCrystalTextBuffer.h"
#include "support/FontFamilyName.h"

namespace {

using gdiplus_test::Blue;
using gdiplus_test::Canvas;
using gdiplus_test::Green;
using gdiplus_test::Red;
using namespace std::string_literals;

// At this height a character cell is 12 pixels wide, which the margin widths expected below rely
// on.
constexpr int kFontHeight = 20;

// A COLORREF has red in its low byte and no alpha, while canvas pixels are ARGB, so expected
// colours are converted before they are compared.
Gdiplus::ARGB Opaque(COLORREF c) { return ArgbFromColorRef(c); }

// The probes are measured on these families; another font fails here, not on a pixel.
void ExpectProbeFonts(const Gdiplus::Font& mono) {
    Gdiplus::FontFamily family;
    mono.GetFamily(&family);
    // The font keeps the name that was asked for even when another family supplies the glyphs, so
    // the name and the resolved family are checked separately.
    ASSERT_EQ(qm::test::FamilyName(mono), u"Courier New");
    ASSERT_EQ(family.ResolvedFamily(), "Liberation Mono") << "the pixel probes need fonts-liberation";
    const Gdiplus::Font arial(u"Arial", 10, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    arial.GetFamily(&family);
    ASSERT_EQ(family.ResolvedFamily(), "Liberation Sans") << "the pixel probes need fonts-liberation";
}

// A windowless view over a buffer, painted into a canvas of its client size.
struct PaintRig {
    explicit PaintRig(int lines, int width = 400, int height = 300) : canvas(width, height), dc(canvas.graphics) {
        std::string text;
        // The line end goes in front of each line but the first, so the text has exactly the
        // requested number of lines: 3 gives "x0\r\nx1\r\nx2".
        for (int i = 0; i < lines; ++i) text += (i ? "\r\n" : "") + std::string("x") + std::to_string(i);
        SetText(text);
        view.AttachToBuffer(&buffer);
        view.SetFont("Courier New", kFontHeight);
        client = RECT{0, 0, width, height};
        // Without a window this rectangle is the client area, from which the view works out how
        // many lines and characters fit.
        view.SetPaintRect(&client);
    }
    void SetText(const std::string& text) {
        buffer.InitNew();
        int line = 0, column = 0;
        buffer.InsertText(nullptr, 0, 0, text, line, column);
    }
    void Paint() {
        // No test expects this colour, so a probed spot the view failed to paint shows up as a
        // mismatch.
        canvas.graphics.Clear(Gdiplus::Color(0xFF123456));
        view.Paint(dc, client);
    }
    Gdiplus::ARGB At(int x, int y) { return canvas.At(x, y) | 0; }
    int W() { return view.GetCharWidth(); }
    int H() { return view.GetLineHeight(); }
    int Row(int row) { return row * H(); }
    // Right edge of the margin's number cells.
    int NumberRight() { return view.GetMarginWidth() - W() - W() / 4; }
    // The pixels of one character cell of the margin's numbers, counted from the right, less the
    // edges a neighbour's glyph may reach into.
    std::vector<Gdiplus::ARGB> NumberCell(int row, int fromRight) {
        std::vector<Gdiplus::ARGB> cell;
        // Cell 0 is the last digit. With 12-pixel cells and a two-digit margin of 42, NumberRight
        // is 42 - 12 - 3 = 27, so cell 0 spans 15 to 26 and the loop reads columns 17 to 24.
        const int right = NumberRight() - fromRight * W();
        for (int y = Row(row); y < Row(row) + H(); ++y)
            for (int x = right - W() + 2; x < right - 2; ++x) cell.push_back(At(x, y));
        return cell;
    }
    // Pixels of a rectangle whose colour is not `background`.
    std::vector<Gdiplus::ARGB> Ink(int x0, int y0, int x1, int y1, Gdiplus::ARGB background) {
        // The right and bottom edges are exclusive. An empty result means the whole rectangle has
        // the background colour.
        std::vector<Gdiplus::ARGB> ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y) != background) ink.push_back(At(x, y));
        return ink;
    }

    // Members are built in this order: dc needs canvas.graphics, so canvas must stay ahead of it.
    // Destruction runs backwards, so the view goes before the buffer it is attached to.
    Canvas canvas;
    CDC dc;
    CCrystalTextBuffer buffer;
    CCrystalTextView view;
    RECT client;
};

TEST(CCrystalTextView, FontAndCellMetrics) {
    PaintRig rig(3);
    ExpectProbeFonts(rig.view.GetFont());
    // Liberation Mono's advance is 0.6 em; its line is ascent + descent.
    EXPECT_EQ(rig.W(), 12);
    EXPECT_GE(rig.H(), kFontHeight);
    EXPECT_LT(rig.view.GetBaseline(), rig.H());
    // The division rounds down, so a line cut off by the bottom edge does not count.
    EXPECT_EQ(rig.view.GetScreenLines(), 300 / rig.H());
    EXPECT_EQ(rig.view.GetScreenChars(), (400 - rig.view.GetMarginWidth()) / rig.W());
    // The lines that fit follow a font change.
    rig.view.SetFont("Courier New", 10);
    // 0.6 of 10 pixels.
    EXPECT_EQ(rig.W(), 6);
    EXPECT_EQ(rig.view.GetScreenLines(), 300 / rig.H());
    EXPECT_GT(rig.view.GetScreenLines(), 300 / 23);
    // Heights below 1 become 1, and a huge one is cut to kMaxFontHeight.
    struct Case {
        int asked, kept;
    } const heights[] = {{0, 1}, {-5, 1}, {1, 1}, {1000000, CCrystalTextView::kMaxFontHeight}};
    for (const Case& c : heights) {
        rig.view.SetFont("Courier New", c.asked);
        EXPECT_EQ(rig.view.GetFontHeight(), c.kept);
        // At height 1 the advance is 0.6 of a pixel. It must not round down to 0, because the
        // screen counts divide by the cell size.
        EXPECT_GE(rig.W(), 1);
        EXPECT_GE(rig.H(), 1);
        rig.Paint();
        EXPECT_EQ(rig.canvas.graphics.GetLastStatus(), Gdiplus::Ok) << c.asked;
        EXPECT_EQ(rig.view.GetScreenLines(), 300 / rig.H());
    }
}

TEST(CCrystalTextView, MarginWidthFollowsTheLineCount) {
    // The margin has a cell per digit, one more cell, and half a cell of 6 pixels. Numbers take at
    // least two digits, so 1 line gives 12 * 3 + 6 = 42 and 100 lines give 12 * 4 + 6 = 54.
    struct Case {
        int lines, digits;
    } const cases[] = {{1, 2}, {9, 2}, {99, 2}, {100, 3}, {1000, 4}};
    for (const Case& c : cases) {
        PaintRig rig(c.lines);
        EXPECT_EQ(rig.view.GetMarginWidth(), 12 * (c.digits + 1) + 6) << c.lines;
        // Hiding the margin leaves the 6-pixel half cell in front of the text.
        rig.view.SetSelectionMargin(false);
        EXPECT_EQ(rig.view.GetMarginWidth(), 6);
    }
}

TEST(CCrystalTextView, MarginNumbersAreZeroPaddedAndRightAligned) {
    PaintRig nine(9);
    ExpectProbeFonts(nine.view.GetFont());
    nine.Paint();
    // "01" to "09": one "0" in front of each digit, the digits all different.
    for (int row = 1; row < 9; ++row) {
        EXPECT_EQ(nine.NumberCell(row, 1), nine.NumberCell(0, 1)) << row;
        EXPECT_NE(nine.NumberCell(row, 0), nine.NumberCell(row - 1, 0)) << row;
    }
    // Nothing left of the two cells, and the numbers in colour 3 on colour 2.
    const Gdiplus::ARGB margin = Opaque(RGB(248, 248, 248));
    EXPECT_TRUE(nine.Ink(0, 0, nine.NumberRight() - 2 * nine.W(), nine.Row(9), margin).empty());
    const auto ink = nine.Ink(nine.NumberRight() - 2 * nine.W(), 0, nine.NumberRight(), nine.Row(9), margin);
    ASSERT_FALSE(ink.empty());
    // Anti-aliased edges blend the number with the margin, so only the darkest pixel can show the
    // pure text colour. Both colours are grey, which makes comparing red enough.
    const Gdiplus::ARGB darkest = *std::min_element(ink.begin(), ink.end(), [](auto a, auto b) { return Red(a) < Red(b); });
    EXPECT_EQ(darkest, Opaque(RGB(200, 200, 200)));

    PaintRig hundred(100, 400, 100 * 23 + 40);
    hundred.Paint();
    ASSERT_EQ(hundred.view.GetScreenLines(), 100 + 40 / hundred.H());
    // "001" and "100".
    EXPECT_EQ(hundred.NumberCell(0, 2), hundred.NumberCell(0, 1));
    // Row 99 reads "100": its first cell matches the 1 that ends row 0, and its other two match a
    // zero.
    EXPECT_EQ(hundred.NumberCell(99, 2), hundred.NumberCell(0, 0));
    EXPECT_EQ(hundred.NumberCell(99, 1), hundred.NumberCell(0, 1));
    EXPECT_EQ(hundred.NumberCell(99, 0), hundred.NumberCell(0, 1));
}

TEST(CCrystalTextView, MarginBelowTheTextHasBackgroundAndSeparatorOnly) {
    PaintRig rig(2);
    rig.Paint();
    // The separator is a single pixel column one cell before the text: 42 - 12 = 30 here. To its
    // right the line's own background already begins.
    const int w = rig.W(), margin = rig.view.GetMarginWidth(), separator = margin - w;
    // Rows 0 and 1 hold text, 2 and 5 lie below it, and the same colours are expected on both
    // kinds.
    for (int row : {0, 1, 2, 5}) {
        const int y = rig.Row(row) + 2;
        EXPECT_EQ(rig.At(1, y), Opaque(RGB(248, 248, 248))) << row;
        EXPECT_EQ(rig.At(separator - 1, y), Opaque(RGB(248, 248, 248))) << row;
        EXPECT_EQ(rig.At(separator, y), Opaque(RGB(230, 230, 230))) << row;
        EXPECT_EQ(rig.At(separator + 1, y), Opaque(RGB(255, 255, 255))) << row;
        EXPECT_EQ(rig.At(margin + 2 * w, y), Opaque(RGB(255, 255, 255))) << row;
    }
    EXPECT_TRUE(rig.Ink(0, rig.Row(2), separator, 300, Opaque(RGB(248, 248, 248))).empty());
    // The same for a line asked for past the text.
    rig.canvas.graphics.Clear(Gdiplus::Color(0xFF123456));
    rig.view.PaintLineMargin(rig.dc, RECT{0, 0, margin, rig.H()}, 7);
    EXPECT_TRUE(rig.Ink(0, 0, separator, rig.H(), Opaque(RGB(248, 248, 248))).empty());
    // A hidden margin is the line's background alone.
    rig.view.SetSelectionMargin(false);
    rig.Paint();
    EXPECT_EQ(rig.At(0, 2), Opaque(RGB(255, 255, 255)));
    // Column 5 is the last one of the 6-pixel strip that remains in front of the text.
    EXPECT_EQ(rig.At(w / 2 - 1, 2), Opaque(RGB(255, 255, 255)));
}

// The pixels of the mark circle's inner disc (clear of its anti-aliased rim) on a row.
std::vector<Gdiplus::ARGB> Disc(PaintRig& rig, int row) {
    // The circle is nine tenths of a line high, starts at the top of the row and ends where the
    // numbers end.
    const float h = float(rig.H()) * 0.9f;
    const float right = float(rig.view.GetMarginWidth() - rig.W() - rig.W() / 4);
    const float cx = right - h / 2, cy = float(rig.Row(row)) + h / 2;
    std::vector<Gdiplus::ARGB> disc;
    for (int y = int(cy - h / 2); y <= int(cy + h / 2); ++y)
        for (int x = int(cx - h / 2); x <= int(cx + h / 2); ++x) {
            // Distances are taken from pixel centres, hence the 0.5. Taking 1.5 off the radius
            // drops the blended rim: for a 23-pixel line the radius of 10.35 shrinks to 8.85.
            // Comparing squares avoids a root.
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (dx * dx + dy * dy < (h / 2 - 1.5f) * (h / 2 - 1.5f)) disc.push_back(rig.At(x, y));
        }
    return disc;
}

// The match is exact, so a glyph's colour is found only where a pixel is fully covered, not in its
// blended edges.
bool Has(const std::vector<Gdiplus::ARGB>& pixels, Gdiplus::ARGB colour) {
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
}

TEST(CCrystalTextView, MarkCirclesAndBackgrounds) {
    PaintRig rig(6);
    ExpectProbeFonts(rig.view.GetFont());
    // Far to the right of the two-character texts, so this column shows the line's background
    // alone.
    const int textX = 390;
    // Red mark and bookmark 3: red circle, white "!", red background.
    rig.buffer.SetLineFlag(0, 0x1 | 1u << 24, true);
    // Bit 31 is a bookmark without a number. The numbered ones sit at bit 21 plus their number: 1
    // << 24 is bookmark 3 and 1 << 22 bookmark 1.
    rig.buffer.SetLineFlag(1, 0x80000000u, true);
    rig.buffer.SetLineFlag(2, 0x80000000u | 1u << 22, true);
    rig.buffer.SetLineFlag(3, 0x100, true);
    rig.buffer.SetLineFlag(4, 0x10000, true);
    rig.Paint();
    auto disc = Disc(rig, 0);
    EXPECT_TRUE(Has(disc, Opaque(RGB(220, 0, 0))));
    EXPECT_TRUE(Has(disc, Opaque(RGB(255, 255, 255))));
    EXPECT_EQ(rig.At(textX, rig.Row(0) + 2), Opaque(RGB(255, 240, 240)));
    // The marked background also covers the strip between the separator and the text.
    EXPECT_EQ(rig.At(rig.view.GetMarginWidth() - 2, rig.Row(0) + 2), Opaque(RGB(255, 240, 240)));
    // The number is not drawn under a mark: the circle's left stays clear of the second digit cell.
    EXPECT_EQ(rig.At(rig.NumberRight() - 2 * rig.W() + 1, rig.Row(0) + rig.H() / 2), Opaque(RGB(248, 248, 248)));

    // Bit 31 alone: an empty grey circle; with bit 22 too, still no digit.
    for (int row : {1, 2}) {
        disc = Disc(rig, row);
        // all_of is true for an empty range, so an empty disc would pass the next check unnoticed.
        ASSERT_FALSE(disc.empty());
        EXPECT_TRUE(std::all_of(disc.begin(), disc.end(), [](auto p) { return p == Opaque(RGB(220, 220, 220)); })) << row;
        EXPECT_EQ(rig.At(textX, rig.Row(row) + 2), Opaque(RGB(235, 245, 235))) << row;
    }
    // Yellow and blue marks: "?" in their text colours.
    disc = Disc(rig, 3);
    EXPECT_TRUE(Has(disc, Opaque(RGB(220, 220, 0))));
    EXPECT_TRUE(Has(disc, Opaque(RGB(0, 0, 0))));
    EXPECT_EQ(rig.At(textX, rig.Row(3) + 2), Opaque(RGB(255, 235, 110)));
    disc = Disc(rig, 4);
    EXPECT_TRUE(Has(disc, Opaque(RGB(0, 0, 220))));
    EXPECT_TRUE(Has(disc, Opaque(RGB(255, 255, 255))));
    EXPECT_EQ(rig.At(textX, rig.Row(4) + 2), Opaque(RGB(210, 235, 255)));
    // A line without flags: the default background and its number.
    EXPECT_EQ(rig.At(textX, rig.Row(5) + 2), Opaque(RGB(255, 255, 255)));
    // Without a mark the margin colour shows through where a circle would be.
    EXPECT_TRUE(Disc(rig, 5).size() > 0 && Has(Disc(rig, 5), Opaque(RGB(248, 248, 248))));

    // Clearing the red mark brings back the grey circle with the digit 3 and (240, 240, 240).
    rig.buffer.SetLineFlag(0, 0x1, false);
    // The call above removes bit 0 alone, so the bookmark set together with it is still there and
    // now decides the drawing.
    rig.Paint();
    disc = Disc(rig, 0);
    EXPECT_TRUE(Has(disc, Opaque(RGB(220, 220, 220))));
    EXPECT_TRUE(Has(disc, Opaque(RGB(150, 150, 150))));
    EXPECT_FALSE(Has(disc, Opaque(RGB(220, 0, 0))));
    EXPECT_EQ(rig.At(textX, rig.Row(0) + 2), Opaque(RGB(240, 240, 240)));
}

TEST(CCrystalTextView, DefaultLineDrawingAndFirstVisibleLine) {
    PaintRig rig(10);
    rig.buffer.SetLineFlag(5, 0x1, true);
    rig.Paint();
    const int x = rig.view.GetMarginWidth();
    // "x0" in colour 1 from the text area's left edge.
    const auto ink = rig.Ink(x, 0, x + 2 * rig.W(), rig.H(), Opaque(RGB(255, 255, 255)));
    ASSERT_FALSE(ink.empty());
    EXPECT_TRUE(Has(ink, Opaque(RGB(0, 0, 0))));
    // Nothing may be drawn past the two characters of the line.
    EXPECT_TRUE(rig.Ink(x + 2 * rig.W(), 0, 400, rig.H(), Opaque(RGB(255, 255, 255))).empty());
    rig.view.ScrollToLine(5);
    EXPECT_EQ(rig.view.GetTopLine(), 5);
    rig.Paint();
    EXPECT_EQ(rig.At(390, 2), Opaque(RGB(255, 240, 240)));
    EXPECT_EQ(rig.At(390, rig.Row(5) + 2), Opaque(RGB(255, 255, 255)));
    rig.view.ScrollToLine(99);
    // The request is cut to the last line, index 9.
    EXPECT_EQ(rig.view.GetTopLine(), 9);
}

TEST(CCrystalTextView, InvalidateFromLineIncludesTheMargin) {
    // Records the rectangles the view asks to have redrawn.
    struct View : CCrystalTextView {
        void InvalidateRect(const RECT& rect) override { rects.push_back(rect); }
        std::vector<RECT> rects;
    };
    View view;
    view.SetFont("Courier New", kFontHeight);
    const RECT client{0, 0, 400, 300};
    view.SetPaintRect(&client);
    const int h = view.GetLineHeight();
    // With just a first line the range runs to the bottom of the client area and starts at x = 0,
    // margin included.
    view.InvalidateLines(2);
    view.InvalidateLines(1, 1, false);
    ASSERT_EQ(view.rects.size(), 2u);
    EXPECT_EQ(view.rects[0].left, 0);
    EXPECT_EQ(view.rects[0].top, 2 * h);
    EXPECT_EQ(view.rects[0].bottom, 300);
    EXPECT_EQ(view.rects[1].left, view.GetMarginWidth());
    EXPECT_EQ(view.rects[1].top, h);
    EXPECT_EQ(view.rects[1].bottom, 2 * h);
    // Lines off the screen ask for nothing; without a client area nothing is asked.
    view.InvalidateLines(100);
    // A null rectangle takes the client area away, so the next call has nothing to invalidate.
    view.SetPaintRect(nullptr);
    view.InvalidateLines(0);
    EXPECT_EQ(view.rects.size(), 2u);
}

// Part-of-line drawing on one line, the dc's colours chosen by the test.
struct PartRig : PaintRig {
    PartRig() : PaintRig(1) { view.SetTabSize(4); }
    // Draws count characters from offset and returns the x where the next part begins, because
    // DrawLineHelper moves origin.x along. It gets the start of the line plus an offset, so a tab
    // can be measured from the characters before it.
    int Draw(int offset, int count, int startX = 0) {
        const std::string_view chars = view.GetLine(0);
        POINT origin{startX, 0};
        view.DrawLineHelper(dc, origin, client, chars.data(), offset, count, POINT{offset, 0});
        return origin.x;
    }
};

TEST(CCrystalTextView, PartOfLineAdvancesByWhatItDrew) {
    // A tab runs to the next multiple of 4 columns. In "abc\td" it stands at column 3 and takes 1
    // cell; in "a\t\tb" the two tabs go from column 1 to 4 and on to 8, 7 cells together. A zero
    // byte takes one cell.
    struct Case {
        std::string text;
        int offset, count, cells;
    } const cases[] = {
        {"abcdef", 0, 2, 2},   {"abcdef", 2, 4, 4}, {"\tx", 0, 1, 4},  {"abc\td", 3, 1, 1},
        {"abc\td", 3, 2, 2},   {"a\t\tb", 1, 2, 7}, {"abcde\tf", 5, 1, 3}, {"a\0b"s, 0, 3, 3},
    };
    for (const Case& c : cases) {
        // Drawn alone, a part starts at x = 0 even if its offset is larger, so tab widths must
        // follow from the offset and not from the pixel position.
        for (bool continued : {false, true}) {
            PartRig rig;
            rig.SetText(c.text);
            int x = 0;
            // Drawn straight after the part before it, or alone: the same columns.
            if (continued && c.offset > 0) x = rig.Draw(0, c.offset);
            EXPECT_EQ(rig.Draw(c.offset, c.count, x) - x, c.cells * rig.W()) << c.text << " " << c.offset;
        }
    }
}

TEST(CCrystalTextView, SelectedCharactersTakeTheSelectionColours) {
    PartRig rig;
    rig.SetText("abcdef");
    rig.canvas.graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    const COLORREF span = RGB(0, 128, 0);
    rig.dc.SetTextColor(span);
    rig.dc.SetBkColor(RGB(255, 255, 255));
    // The ends are given backwards on purpose. The selection is still columns 2 and 3, with the
    // later end exclusive.
    rig.view.SetSelection(POINT{4, 0}, POINT{2, 0});
    EXPECT_EQ(rig.Draw(0, 6), 6 * rig.W());
    // Drawing the selected part switches the dc's colours, and they must be back afterwards for
    // whatever is drawn next.
    EXPECT_EQ(rig.dc.GetTextColor(), span);
    EXPECT_EQ(rig.dc.GetBkColor(), RGB(255, 255, 255));
    const int w = rig.W(), h = rig.H();
    const auto inkOf = [&](int first, int last, Gdiplus::ARGB background) {
        return rig.Ink(first * w, 0, last * w, h, background);
    };
    const Gdiplus::ARGB selected = Opaque(RGB(50, 105, 195));
    for (int cell : {0, 1, 4, 5}) {
        const auto ink = inkOf(cell, cell + 1, Opaque(RGB(255, 255, 255)));
        EXPECT_TRUE(Has(ink, Opaque(span))) << cell;
        EXPECT_FALSE(Has(ink, selected)) << cell;
    }
    for (int cell : {2, 3}) {
        // The opposite corners of the cell show that the selection background fills its full width
        // and height.
        EXPECT_EQ(rig.At(cell * w, 0), selected) << cell;
        EXPECT_EQ(rig.At(cell * w + w - 1, h - 1), selected) << cell;
        const auto ink = inkOf(cell, cell + 1, selected);
        EXPECT_TRUE(Has(ink, Opaque(RGB(255, 255, 255)))) << cell;
        // White and the selection colour, and blends of the two, have at least as much blue as
        // green. A clearly green pixel would be text still drawn in the span's colour.
        EXPECT_FALSE(std::any_of(ink.begin(), ink.end(), [](auto p) { return Green(p) > Red(p) + 40 && Green(p) > Blue(p); })) << cell;
    }
    // A part that starts inside the selection.
    rig.canvas.graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    // Characters 3 and 4: the first is selected, the second is not, so the drawing changes colours
    // inside the part.
    EXPECT_EQ(rig.Draw(3, 2, 3 * w), 5 * w);
    EXPECT_EQ(rig.At(3 * w, 0), selected);
    EXPECT_EQ(rig.At(4 * w + 1, 0), Opaque(RGB(255, 255, 255)));
    // Cell 2 is selected as well but lies before the part, so it stays as the canvas was cleared.
    EXPECT_EQ(rig.At(2 * w, 0), Opaque(RGB(255, 255, 255)));
}

TEST(CCrystalTextView, ZeroByteAndMegabyteLine) {
    PartRig rig;
    // The explicit length keeps the zero byte; a plain literal would end at it.
    rig.SetText(std::string("a\0b", 3));
    rig.canvas.graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    rig.dc.SetTextColor(RGB(0, 0, 0));
    EXPECT_EQ(rig.Draw(0, 3), 3 * rig.W());
    const Gdiplus::ARGB white = Opaque(RGB(255, 255, 255));
    EXPECT_FALSE(rig.Ink(0, 0, rig.W(), rig.H(), white).empty());
    // The zero byte takes up a blank cell. Two pixels on either side are skipped because
    // neighbouring glyphs may reach into them.
    EXPECT_TRUE(rig.Ink(rig.W() + 2, 0, 2 * rig.W() - 2, rig.H(), white).empty());
    EXPECT_FALSE(rig.Ink(2 * rig.W(), 0, 3 * rig.W(), rig.H(), white).empty());

    std::string line(1000000, 'm');
    // Column 999999 is one short of a multiple of 4, so the tab is a single cell and the line is
    // exactly 1000000 cells wide, 12 million pixels, which still fits an int.
    line[999999] = '\t';
    rig.SetText(line);
    EXPECT_EQ(rig.Draw(0, 1000000), (999999 + 1) * rig.W());
    rig.Paint();
    EXPECT_EQ(rig.canvas.graphics.GetLastStatus(), Gdiplus::Ok);
    EXPECT_FALSE(rig.Ink(rig.view.GetMarginWidth(), 0, 400, rig.H(), white).empty());
}

}  // namespace
