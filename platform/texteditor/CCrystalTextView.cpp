/*
 * Shows a buffer's lines in a grid of equal character cells, with a margin for line numbers and
 * marks. Changes to text, flags, font, scrolling or selection end in InvalidateLines, which
 * gathers one rectangle in m_invalid; Paint empties it and draws the rows that meet the requested
 * area. For a row it paints the margin, then goes through DrawSingleLine, DrawLine and
 * DrawLineHelper, which splits the text at the selection's edges, to DrawCells, which puts out
 * background and characters and moves the origin on. Metrics are measured at first use, and the
 * column a part ended at is remembered for the next part.
 */
#include "platform/texteditor/CCrystalTextView.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/texteditor/CCrystalTextBuffer.h"

namespace {

// GetColor indexes this table with the COLORINDEX values, so the order of the entries must match
// them.
constexpr COLORREF kColourTable[] = {
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(248, 248, 248), RGB(200, 200, 200), RGB(230, 230, 230),
    RGB(50, 105, 195),  RGB(255, 255, 255), RGB(220, 220, 220), RGB(150, 150, 150), RGB(0, 0, 220),
    RGB(255, 255, 255), RGB(220, 220, 0),   RGB(0, 0, 0),       RGB(220, 0, 0),     RGB(255, 255, 255),
};

// The line backgrounds of the flag families, red first; bookmarks are told apart by bit 31.
struct FlagBackground {
    LineFlags mask;
    COLORREF colour;
};
// GetLineBkColor takes the first entry that meets the line's flags, so the order is the priority:
// a line marked both red and yellow gets the red background.
constexpr FlagBackground kFlagBackgrounds[] = {
    {LineMarkRed.mask, RGB(255, 240, 240)},
    {LineMarkYellow.mask, RGB(255, 235, 110)},
    {LineMarkBlue.mask, RGB(210, 235, 255)},
    {kPlainBookmark, RGB(235, 245, 235)},
    {kNumberedBookmarks, RGB(240, 240, 240)},
};

// Screen pixels stay far inside a LONG, however long the line and large the font.
constexpr long long kFarAway = 1LL << 30;
// Takes a long long so that callers can multiply columns by pixels without overflow before the
// result is narrowed.
LONG ClampPixel(long long x) { return LONG(std::clamp(x, -kFarAway, kFarAway)); }

// Cells from column to the next tab stop: with a tab size of 4, column 5 gives 3 and column 4
// gives 4, so a tab takes at least one cell. tabSize must not be 0.
int TabWidth(int column, int tabSize) { return tabSize - column % tabSize; }

// The screen column at which chars[index] starts, counted from column 0 at chars[0]. For "a", tab,
// "b" with a tab size of 4, index 2 gives 1 + 3 = 4.
int ColumnOf(const char* chars, int index, int tabSize) {
    int column = 0;
    for (int i = 0; i < index; ++i) column += chars[i] == '\t' ? TabWidth(column, tabSize) : 1;
    return column;
}

// A rectangle with its edges crossed counts as empty too, which is what intersecting two separate
// areas produces.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

Gdiplus::Rect ToRect(const RECT& r) { return Gdiplus::Rect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Clip narrowed to a rectangle for the scope.
class ClipTo {
public:
    // The state is saved in the initializer list, before the clip is narrowed, so the destructor
    // brings back the caller's clip.
    ClipTo(Gdiplus::Graphics& g, const RECT& r) : m_g(g), m_state(g.Save()) { g.IntersectClip(ToRect(r)); }
    ~ClipTo() { m_g.Restore(m_state); }

private:
    Gdiplus::Graphics& m_g;
    Gdiplus::GraphicsState m_state;
};

}  // namespace

CCrystalTextView::CCrystalTextView() = default;

CCrystalTextView::~CCrystalTextView() { DetachFromBuffer(); }

// --- Buffer

void CCrystalTextView::AttachToBuffer(CCrystalTextBuffer* buffer) {
    // LocateTextBuffer is asked before the old buffer is let go, so m_buffer is still set while it
    // runs.
    if (!buffer) buffer = LocateTextBuffer();
    DetachFromBuffer();
    m_buffer = buffer;
    if (m_buffer) m_buffer->AddView(this);
    // Scroll position, selection and the remembered column refer to the old text and mean nothing
    // in the new one.
    m_topLine = 0;
    m_offsetChar = 0;
    m_selStart = m_selEnd = POINT{0, 0};
    m_nextPartLine = -1;
    InvalidateLines(0);
}

// May be called again without effect. Both the view's and the buffer's destructor come here, so
// neither is left with a pointer to the other.
void CCrystalTextView::DetachFromBuffer() {
    if (m_buffer) m_buffer->RemoveView(this);
    m_buffer = nullptr;
}

// Without a buffer the view acts as one empty line, which keeps the range from 0 to GetLineCount()
// - 1 valid for the clamps.
int CCrystalTextView::GetLineCount() const { return m_buffer ? m_buffer->GetLineCount() : 1; }

int CCrystalTextView::GetLineLength(int line) const { return m_buffer ? m_buffer->GetLineLength(line) : 0; }

std::string_view CCrystalTextView::GetLine(int line) const { return m_buffer ? m_buffer->GetLine(line) : std::string_view(); }

LineFlags CCrystalTextView::GetLineFlags(int line) const { return m_buffer ? m_buffer->GetLineFlags(line) : 0; }

// --- Font and metrics

void CCrystalTextView::SetFont(const CString& face, int height) {
    m_fontFace = face;
    m_fontHeight = std::clamp(height, kMinFontHeight, kMaxFontHeight);
    ResetMetrics();
    InvalidateLines(m_topLine);
}

void CCrystalTextView::ResetMetrics() {
    // The value -1 marks a metric as not measured; the getters test for it and measure again with
    // the new font.
    m_font.reset();
    m_charWidth = m_lineHeight = m_baseline = -1;
    m_nextPartLine = -1;
}

// Made at first use and kept until ResetMetrics, after which a reference obtained here is no
// longer valid.
const Gdiplus::Font& CCrystalTextView::GetFont() const {
    if (!m_font) {
        const std::u16string face = qm::Cp1252ToUtf16(m_fontFace.View());
        m_font = std::make_unique<Gdiplus::Font>(reinterpret_cast<const WCHAR*>(face.c_str()),
                                                 Gdiplus::REAL(m_fontHeight), Gdiplus::FontStyleRegular,
                                                 Gdiplus::UnitPixel);
    }
    return *m_font;
}

void CCrystalTextView::CalcMetrics() {
    const Gdiplus::Font& font = GetFont();
    // Fallbacks derived from the font height alone, which stay if the font has no description: a
    // height of 20 gives cells 10 wide and 20 high with the baseline at 16.
    m_charWidth = std::max(1, m_fontHeight / 2);
    m_lineHeight = m_fontHeight;
    m_baseline = m_fontHeight * 4 / 5;
    if (!font.Description()) return;
    // Unhinted metrics, as the drawing layer lays text out with.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    // Pango keeps its own copy of the options, so they can be freed at once.
    cairo_font_options_destroy(options);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font.Description(), nullptr);
    const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font.Description());
    // The advance of this one letter becomes the width of each cell, so the grid suits a font of
    // fixed pitch.
    pango_layout_set_text(layout, "X", 1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    g_object_unref(context);
    // Width and height are kept at 1 or more because scrolling and painting divide by them. The
    // height is rounded once, from the sum: an ascent of 14.6 and a descent of 3.7 give 18, where
    // rounding each would give 19.
    m_charWidth = std::max(1, int(std::lround(logical.width / double(PANGO_SCALE))));
    m_lineHeight = std::max(1, int(std::lround(ascent + descent)));
    m_baseline = int(std::lround(ascent));
}

// The first of the three metric getters to be called measures all three.
int CCrystalTextView::GetCharWidth() {
    if (m_charWidth < 0) CalcMetrics();
    return m_charWidth;
}

int CCrystalTextView::GetLineHeight() {
    if (m_lineHeight < 0) CalcMetrics();
    return m_lineHeight;
}

int CCrystalTextView::GetBaseline() {
    if (m_baseline < 0) CalcMetrics();
    return m_baseline;
}

void CCrystalTextView::SetTabSize(int tabSize) {
    // The lower bound of 1 keeps TabWidth from dividing by zero.
    tabSize = std::clamp(tabSize, 1, 64);
    if (tabSize == m_tabSize) return;
    m_tabSize = tabSize;
    // The remembered column was counted with the old tab stops.
    m_nextPartLine = -1;
    InvalidateLines(m_topLine);
}

int CCrystalTextView::CalculateActualOffset(int line, int index) const {
    const std::string_view chars = GetLine(line);
    return ColumnOf(chars.data(), std::clamp(index, 0, int(chars.size())), m_tabSize);
}

// The reverse of CalculateActualOffset. A column inside a tab gives the tab's index: for "a", tab,
// "b" with a tab size of 4, column 2 gives index 1 and column 4 gives index 2. A column beyond the
// text gives the line's length.
int CCrystalTextView::IndexAtColumn(int line, long long column) const {
    const std::string_view chars = GetLine(line);
    long long at = 0;
    for (std::size_t index = 0; index < chars.size(); ++index) {
        // The position within the tab stop is enough to find the width, so a large column is
        // reduced before it is narrowed to int.
        const long long next = at + (chars[index] == '\t' ? TabWidth(int(at % m_tabSize), m_tabSize) : 1);
        if (next > column) return int(index);
        at = next;
    }
    return int(chars.size());
}

// --- Margin

void CCrystalTextView::SetSelectionMargin(bool show) {
    if (show == m_selectionMargin) return;
    m_selectionMargin = show;
    InvalidateLines(m_topLine);
}

int CCrystalTextView::MarginDigits() const {
    // At least two digits, so the margin keeps its width up to 99 lines; 100 lines make it three.
    int digits = 1;
    for (int n = GetLineCount(); n >= 10; n /= 10) ++digits;
    return std::max(digits, 2);
}

int CCrystalTextView::GetMarginWidth() {
    const int w = GetCharWidth();
    // Digits plus one spare cell, then half a cell before the text. With cells 8 wide and 120
    // lines that is 8 * 4 + 4 = 36 pixels, or 4 with the margin hidden.
    return m_selectionMargin ? w * (MarginDigits() + 1) + w / 2 : w / 2;
}

// --- Client area and scrolling

RECT CCrystalTextView::GetClientRect() const { return m_hasPaintRect ? m_paintRect : RECT{0, 0, 0, 0}; }

// Null takes the client area away: invalidation then does nothing, and Paint uses the rectangle it
// is given as the client area.
void CCrystalTextView::SetPaintRect(const RECT* rect) {
    m_hasPaintRect = rect != nullptr;
    m_paintRect = rect ? *rect : RECT{0, 0, 0, 0};
}

void CCrystalTextView::ScrollToLine(int line) {
    // The last line may be scrolled up to the top, leaving empty space below it.
    line = std::clamp(line, 0, GetLineCount() - 1);
    if (line == m_topLine) return;
    m_topLine = line;
    InvalidateLines(m_topLine);
}

void CCrystalTextView::ScrollToChar(int column) {
    column = std::clamp(column, 0, kMaxOffsetChar);
    if (column == m_offsetChar) return;
    m_offsetChar = column;
    // The margin does not move sideways, so it is left out.
    InvalidateLines(m_topLine, -1, false);
}

// A view without an area shows nothing, and measures no font for it: an editor that is never
// shown (a code component's in a plug-in) loads no font.
int CCrystalTextView::GetScreenLines() {
    const RECT client = GetClientRect();
    const int height = int(client.bottom - client.top);
    // Counts whole lines: a height of 100 with lines of 18 gives 5, leaving out the one cut off at
    // the bottom.
    return height > 0 ? height / GetLineHeight() : 0;
}

int CCrystalTextView::GetScreenChars() {
    const RECT client = GetClientRect();
    const int width = int(client.right - client.left);
    if (width <= 0) return 0;
    // The margin may be wider than the client area; the width left for text is then taken as 0.
    return std::max(0, width - GetMarginWidth()) / GetCharWidth();
}

// --- Invalidation

void CCrystalTextView::InvalidateLines(int first, int last, bool invalidateMargin) {
    const RECT client = GetClientRect();
    if (IsEmpty(client)) return;
    // A last line of -1 means down to the bottom of the client area, so it must not be swapped.
    if (last != -1 && last < first) std::swap(first, last);
    const long long h = GetLineHeight();
    const long long top = client.top + (first - m_topLine) * h;
    const long long bottom = last == -1 ? client.bottom : client.top + (last - m_topLine + 1LL) * h;
    RECT rect{invalidateMargin ? client.left : client.left + GetMarginWidth(), ClampPixel(std::max<long long>(top, client.top)),
              client.right, ClampPixel(std::min<long long>(bottom, client.bottom))};
    if (!IsEmpty(rect)) InvalidateRect(rect);
}

void CCrystalTextView::InvalidateRect(const RECT& rect) {
    if (IsEmpty(rect)) return;
    // An empty m_invalid is replaced rather than joined, since its zero corner would stretch the
    // result to the origin.
    if (IsEmpty(m_invalid)) {
        m_invalid = rect;
        return;
    }
    // One bounding rectangle is kept, so two distant lines also invalidate what lies between them.
    m_invalid = RECT{std::min(m_invalid.left, rect.left), std::min(m_invalid.top, rect.top),
                     std::max(m_invalid.right, rect.right), std::max(m_invalid.bottom, rect.bottom)};
}

void CCrystalTextView::UpdateView(int line, bool lineCountChanged) {
    // The edit may have changed the text before the remembered column, so the next part must count
    // again.
    m_nextPartLine = -1;
    if (!lineCountChanged) {
        // The margin is included, because a change of flags also alters the line's mark.
        InvalidateLines(line, line);
        return;
    }
    // Removing lines can leave the top line past the end. The change then starts at or above the
    // new top, so invalidating from it still covers the whole area.
    m_topLine = std::clamp(m_topLine, 0, GetLineCount() - 1);
    // A change in the number of digits moves the margin's edge on every line.
    const int digits = MarginDigits();
    if (digits != m_marginDigits) {
        m_marginDigits = digits;
        InvalidateLines(m_topLine);
    } else {
        InvalidateLines(line);
    }
}

// Called by the buffer's FlushUndoGroup with the code and text of the group's last edit.
void CCrystalTextView::OnEditOperation(int, const std::string&) {}

// --- Selection and colours

void CCrystalTextView::SetSelection(const POINT& start, const POINT& end) {
    // The ends may come in either order and are stored with the earlier one first, which the
    // comparisons in the drawing code rely on.
    const bool ordered = start.y < end.y || (start.y == end.y && start.x <= end.x);
    const POINT oldStart = m_selStart, oldEnd = m_selEnd;
    m_selStart = ordered ? start : end;
    m_selEnd = ordered ? end : start;
    const auto empty = [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; };
    // Only the lines an old or a new selection covers change; moving an empty one changes none.
    if (empty(oldStart, oldEnd) && empty(m_selStart, m_selEnd)) return;
    const int first = int(std::min(oldStart.y, m_selStart.y)), last = int(std::max(oldEnd.y, m_selEnd.y));
    InvalidateLines(first, last, false);
}

COLORREF CCrystalTextView::GetColor(int index) const {
    // An index outside the table gives red rather than reading past its end.
    if (index < 0 || index >= int(std::size(kColourTable))) return RGB(255, 0, 0);
    return kColourTable[index];
}

COLORREF CCrystalTextView::GetLineBkColor(int line) const {
    const LineFlags flags = GetLineFlags(line);
    for (const FlagBackground& b : kFlagBackgrounds)
        if (flags & b.mask) return b.colour;
    return GetColor(COLORINDEX_WHITESPACE);
}

// --- Painting

void CCrystalTextView::Paint(CDC& dc, const RECT& rect) {
    RECT client = GetClientRect();
    if (IsEmpty(client)) client = rect;
    const RECT area{std::max(rect.left, client.left), std::max(rect.top, client.top), std::min(rect.right, client.right),
                    std::min(rect.bottom, client.bottom)};
    // Emptied whole, even if rect covers less than the invalid area, so the caller should ask for
    // at least that area.
    m_invalid = RECT{0, 0, 0, 0};
    if (IsEmpty(area)) return;
    ClipTo clip(dc.GetGraphics(), area);
    const int h = GetLineHeight();
    const LONG marginRight = client.left + GetMarginWidth();
    const int lineCount = GetLineCount();
    // Only the rows that meet the area are visited, so the cost follows its height.
    int row = std::max(0, int((area.top - client.top) / h));
    long long y = client.top + (long long)row * h;
    for (long long line = m_topLine + row; y < area.bottom && line < lineCount; ++line, y += h) {
        const RECT margin{client.left, LONG(y), marginRight, LONG(y + h)};
        const RECT text{marginRight, LONG(y), client.right, LONG(y + h)};
        PaintLineMargin(dc, margin, int(line));
        DrawSingleLine(dc, text, int(line));
    }
    // What is left below the last line has neither number nor mark, which line -1 tells
    // PaintLineMargin.
    if (y < area.bottom) {
        PaintLineMargin(dc, RECT{client.left, LONG(y), marginRight, area.bottom}, -1);
        dc.FillSolidRect(RECT{marginRight, LONG(y), client.right, area.bottom}, GetColor(COLORINDEX_WHITESPACE));
    }
}

void CCrystalTextView::PaintLineMargin(CDC& dc, const RECT& rectIn, int line) {
    RECT rect = rectIn;
    const bool inText = line >= 0 && line < GetLineCount();
    // The full width is filled first, so the one-cell strip between the margin and the text shows
    // the line's background.
    dc.FillSolidRect(rect, inText ? GetLineBkColor(line) : GetColor(COLORINDEX_WHITESPACE));
    if (!m_selectionMargin) return;
    const int w = GetCharWidth();
    rect.right -= w;
    dc.FillSolidRect(rect, GetColor(COLORINDEX_SELMARGIN));
    // The separator is one pixel wide and lies just right of the margin's fill, in that strip.
    dc.FillSolidRect(RECT{rect.right, rect.top, rect.right + 1, rect.bottom}, GetColor(COLORINDEX_MARGINSEPARATOR));
    rect.left += w / 4;
    rect.right -= w / 4;
    // The area below the text shows no number and no mark.
    if (!inText) return;
    const LineFlags flags = GetLineFlags(line);
    std::string mark;
    bool marked = false;
    int circle = 0, markText = 0;
    if (flags >= 0x200000u) {
        marked = true;
        circle = COLORINDEX_BOOKMARK;
        markText = COLORINDEX_BOOKMARKTEXT;
        // A plain bookmark leaves the mark empty and shows as a bare circle; otherwise the lowest
        // bookmark number on the line is shown.
        if (!(flags & kPlainBookmark))
            for (int n = 0; n < kBookmarkCount; ++n)
                if (flags & FamilyBit(LineBookmark, n)) {
                    mark = char('0' + n);
                    break;
                }
    }
    // From here each later test overwrites what the earlier ones chose, so red wins over yellow,
    // yellow over blue, and blue over a bookmark.
    if (flags & LineMarkBlue.mask) {
        marked = true;
        circle = COLORINDEX_MARKBLUE;
        markText = COLORINDEX_MARKBLUETEXT;
        mark = "?";
    }
    if (flags & LineMarkYellow.mask) {
        marked = true;
        circle = COLORINDEX_MARKYELLOW;
        markText = COLORINDEX_MARKYELLOWTEXT;
        mark = "?";
    }
    if (flags & LineMarkRed.mask) {
        marked = true;
        circle = COLORINDEX_MARKRED;
        markText = COLORINDEX_MARKREDTEXT;
        mark = "!";
    }
    Gdiplus::Graphics& g = dc.GetGraphics();
    if (!marked) {
        char number[16];
        // Padded with zeros to the margin's digits: in a text of 120 lines, line index 6 shows as
        // 007.
        std::snprintf(number, sizeof number, "%0*d", MarginDigits(), line + 1);
        const int length = int(std::strlen(number));
        ClipTo clip(g, rect);
        // DrawCells takes its colours from dc, so they are set for the number and put back
        // afterwards.
        const COLORREF text = dc.SetTextColor(GetColor(COLORINDEX_LINENUMBER));
        const COLORREF back = dc.SetBkColor(GetColor(COLORINDEX_SELMARGIN));
        POINT origin{ClampPixel((long long)rect.right - (long long)length * w), rect.top};
        DrawCells(dc, origin, rect, number, length, 0);
        dc.SetTextColor(text);
        dc.SetBkColor(back);
        return;
    }
    // Saved because the circle needs smooth edges, while the text drawn next should keep the
    // caller's settings.
    const Gdiplus::SmoothingMode smoothing = g.GetSmoothingMode();
    const Gdiplus::TextRenderingHint hint = g.GetTextRenderingHint();
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // The circle is nine tenths of the row and sits at the right edge: a row of 20 gives a circle
    // of 18 and a letter of 14.4 pixels.
    const Gdiplus::REAL h = Gdiplus::REAL(rect.bottom - rect.top) * 0.9f;
    Gdiplus::RectF square(Gdiplus::REAL(rect.right) - h, Gdiplus::REAL(rect.top), h, h);
    Gdiplus::SolidBrush fill(Gdiplus::Color(ArgbFromColorRef(GetColor(circle))));
    g.FillEllipse(&fill, square);
    if (!mark.empty()) {
        Gdiplus::Font font(u"Arial", h * 0.8f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        // Moved after the circle is drawn, so just the letter shifts, by 0.72 to the right and
        // 2.16 down for a circle of 18.
        square.Offset(h * 0.04f, h * 0.12f);
        const std::u16string text = qm::Cp1252ToUtf16(mark);
        Gdiplus::SolidBrush brush(Gdiplus::Color(ArgbFromColorRef(GetColor(markText))));
        g.DrawString(reinterpret_cast<const WCHAR*>(text.c_str()), Gdiplus::INT(text.size()), &font, square, &format, &brush);
    }
    g.SetSmoothingMode(smoothing);
    g.SetTextRenderingHint(hint);
}

void CCrystalTextView::DrawSingleLine(CDC& dc, const RECT& rect, int line) {
    const COLORREF background = GetLineBkColor(line);
    // The whole row is filled first, because DrawCells fills just the cells it visits and the rest
    // of the line would keep old pixels.
    dc.FillSolidRect(rect, background);
    dc.SetBkColor(background);
    dc.SetTextColor(GetColor(COLORINDEX_NORMALTEXT));
    // Scrolled sideways, the line starts left of the text area; the clip keeps it there.
    POINT origin{ClampPixel((long long)rect.left - (long long)m_offsetChar * GetCharWidth()), rect.top};
    // Drawing moves origin to the line's end, where the selection's extra cell is placed below.
    DrawLine(dc, origin, rect, line, background, -1);
    // A selection that goes on past the line's end shows on one cell after it.
    const POINT end{GetLineLength(line), line};
    const auto before = [](const POINT& a, const POINT& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    if (!before(end, m_selStart) && m_selEnd.y > line)
        dc.FillSolidRect(RECT{std::max(origin.x, rect.left), rect.top,
                              std::min<LONG>(ClampPixel((long long)origin.x + GetCharWidth()), rect.right), rect.bottom},
                         GetColor(COLORINDEX_SELBKGND));
}

// Whatever draws the text here must leave origin at the line's end, since DrawSingleLine uses it
// afterwards.
void CCrystalTextView::DrawLine(CDC& dc, POINT& origin, const RECT& clip, int line, COLORREF, int) {
    DefaultDrawLine(dc, origin, clip, line);
}

void CCrystalTextView::DefaultDrawLine(CDC& dc, POINT& origin, const RECT& clip, int line) {
    const std::string_view chars = GetLine(line);
    // The line goes out as one part with its text position at 0, so indices into chars are the
    // line's own character indices.
    DrawLineHelper(dc, origin, clip, chars.data(), 0, int(chars.size()), POINT{0, line});
}

void CCrystalTextView::DrawLineHelper(CDC& dc, POINT& origin, const RECT& clip, const char* chars, int offset, int count,
                                      const POINT& textPos) {
    if (!chars || count <= 0 || offset < 0) return;
    const int line = textPos.y;
    // A part that follows straight on from the last one takes over its end column, which saves
    // counting the tabs from the start of chars again.
    int column = (line == m_nextPartLine && offset == m_nextPartOffset) ? m_nextPartColumn : ColumnOf(chars, offset, m_tabSize);
    // The part's characters inside the selection, as indices into chars.
    int selFrom = offset + count, selTo = offset + count;
    if (line >= m_selStart.y && line <= m_selEnd.y && (m_selStart.y != m_selEnd.y || m_selStart.x != m_selEnd.x)) {
        // textPos.x is the line's index for chars[offset], so the shift turns selection positions
        // into indices into chars. With offset 2 and textPos.x 10, the line's character 12 is
        // chars[4].
        const int shift = offset - textPos.x;
        // On lines between the first and last selected ones both bounds are far out, and the
        // clamps reduce them to the whole part. The halved limits leave room for further
        // arithmetic.
        const long long from = line == m_selStart.y ? (long long)m_selStart.x + shift : LLONG_MIN / 2;
        const long long to = line == m_selEnd.y ? (long long)m_selEnd.x + shift : LLONG_MAX / 2;
        selFrom = int(std::clamp<long long>(from, offset, offset + count));
        selTo = int(std::clamp<long long>(to, selFrom, offset + count));
    }
    auto draw = [&](int from, int to) {
        if (from >= to) return;
        DrawCells(dc, origin, clip, chars + from, to - from, column);
        // The column follows the cells drawn, so a tab in the next piece still ends at the right
        // stop.
        for (int i = from; i < to; ++i) column += chars[i] == '\t' ? TabWidth(column, m_tabSize) : 1;
    };
    draw(offset, selFrom);
    if (selFrom < selTo) {
        const COLORREF text = dc.SetTextColor(GetColor(COLORINDEX_SELTEXT));
        const COLORREF back = dc.SetBkColor(GetColor(COLORINDEX_SELBKGND));
        // The three pieces go out left to right, each starting where DrawCells left origin. A
        // selection from 3 to 6 in a part of 10 characters splits it into 0 to 3, 3 to 6 and 6 to
        // 10.
        draw(selFrom, selTo);
        dc.SetTextColor(text);
        dc.SetBkColor(back);
    }
    draw(selTo, offset + count);
    m_nextPartLine = line;
    m_nextPartOffset = offset + count;
    m_nextPartColumn = column;
}

void CCrystalTextView::DrawCells(CDC& dc, POINT& origin, const RECT& clip, const char* chars, int count, int column) {
    const long long w = GetCharWidth();
    const long long left = origin.x;
    std::string visible;
    std::vector<Gdiplus::PointF> positions;
    long long firstDrawn = LLONG_MAX, lastDrawn = LLONG_MIN;
    int col = column;
    int i = 0;
    for (; i < count; ++i) {
        const char c = chars[i];
        const int width = c == '\t' ? TabWidth(col, m_tabSize) : 1;
        // Cells are placed from the part's left edge. With left 36, cells 8 wide and a tab size of
        // 4, "a", tab, "b" from column 0 take 36 to 44, 44 to 68 and 68 to 76.
        const long long cellLeft = left + (long long)(col - column) * w;
        const long long cellRight = cellLeft + width * w;
        col += width;
        if (cellRight <= clip.left) continue;
        // This character's width is already in col, so the count past the clip goes on with the
        // one after it.
        if (cellLeft >= clip.right) break;
        firstDrawn = std::min(firstDrawn, cellLeft);
        lastDrawn = cellRight;
        // Tabs and control characters take up cells and get the background, but no glyph.
        if (c == '\t' || static_cast<unsigned char>(c) < 0x20) continue;
        visible.push_back(c);
        // The driver string call places glyphs by their baseline, not by the top of the row.
        positions.emplace_back(Gdiplus::REAL(cellLeft), Gdiplus::REAL(origin.y + GetBaseline()));
    }
    // Past the clip only the columns count.
    for (++i; i < count; ++i) col += chars[i] == '\t' ? TabWidth(col, m_tabSize) : 1;
    // Moved on before the early returns, so that a part wholly outside the clip still leaves the
    // next one in the right place.
    origin.x = ClampPixel(left + (long long)(col - column) * w);
    if (firstDrawn > lastDrawn) return;
    const RECT cells{ClampPixel(std::max<long long>(firstDrawn, clip.left)), std::max(origin.y, clip.top),
                     ClampPixel(std::min<long long>(lastDrawn, clip.right)),
                     std::min<LONG>(ClampPixel((long long)origin.y + GetLineHeight()), clip.bottom)};
    dc.FillSolidRect(cells, dc.GetBkColor());
    if (visible.empty()) return;
    // The positions need one entry per UTF-16 unit, which holds because a Windows-1252 character
    // converts to a single unit.
    const std::u16string text = qm::Cp1252ToUtf16(visible);
    Gdiplus::SolidBrush brush(Gdiplus::Color(ArgbFromColorRef(dc.GetTextColor())));
    Gdiplus::Graphics& g = dc.GetGraphics();
    // A character cut by the clip's edge is drawn whole, so the clip keeps it out of the margin.
    ClipTo clipTo(g, clip);
    g.DrawDriverString(reinterpret_cast<const WCHAR*>(text.c_str()), Gdiplus::INT(text.size()), &GetFont(), &brush,
                       positions.data(), Gdiplus::DriverStringOptionsCmapLookup, nullptr);
}
