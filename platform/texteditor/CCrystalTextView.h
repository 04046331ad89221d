#pragma once
// The editor view of a text buffer as far as painting goes: a font by face and pixel height on a
// grid of monospace cells, tabs expanded from the true column, the first visible line and the
// lines that fit, the first column shown, backgrounds tinted by line flags, the selection in colours 5 and 6, and the
// margin of line numbers and marks. A view without a window paints into a device context and
// uses its paint rectangle as its client area.
#include <memory>
#include <string_view>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CString.h"
#include "platform/texteditor/LineFlags.h"
#include "platform/win32/ColorRef.h"
#include "platform/win32/WindowTypes.h"

class CCrystalTextBuffer;

namespace Gdiplus {
class Font;
}

// The colour table's indices.
enum : int {
    COLORINDEX_WHITESPACE = 0,
    COLORINDEX_NORMALTEXT = 1,
    COLORINDEX_SELMARGIN = 2,
    COLORINDEX_LINENUMBER = 3,
    COLORINDEX_MARGINSEPARATOR = 4,
    COLORINDEX_SELBKGND = 5,
    COLORINDEX_SELTEXT = 6,
    COLORINDEX_BOOKMARK = 7,
    COLORINDEX_BOOKMARKTEXT = 8,
    COLORINDEX_MARKBLUE = 9,
    COLORINDEX_MARKBLUETEXT = 10,
    COLORINDEX_MARKYELLOW = 11,
    COLORINDEX_MARKYELLOWTEXT = 12,
    COLORINDEX_MARKRED = 13,
    COLORINDEX_MARKREDTEXT = 14,
};

class CCrystalTextView {
public:
    // Font heights are clamped to this range (pixels).
    static constexpr int kMinFontHeight = 1;
    static constexpr int kMaxFontHeight = 4096;
    // The furthest first column a view scrolls to.
    static constexpr int kMaxOffsetChar = 1 << 24;

    CCrystalTextView();
    virtual ~CCrystalTextView();
    CCrystalTextView(const CCrystalTextView&) = delete;
    CCrystalTextView& operator=(const CCrystalTextView&) = delete;

    // The buffer: the one given, else the one LocateTextBuffer answers. Not owned.
    virtual CCrystalTextBuffer* LocateTextBuffer() { return nullptr; }
    void AttachToBuffer(CCrystalTextBuffer* buffer = nullptr);
    void DetachFromBuffer();
    CCrystalTextBuffer* GetTextBuffer() const { return m_buffer; }

    // 1 without a buffer.
    int GetLineCount() const;
    int GetLineLength(int line) const;
    std::string_view GetLine(int line) const;
    // 0 without a buffer or for a line that does not exist.
    LineFlags GetLineFlags(int line) const;

    // The height is clamped to [kMinFontHeight, kMaxFontHeight]; cached metrics are dropped and
    // the view redrawn.
    void SetFont(const CString& face, int height);
    const Gdiplus::Font& GetFont() const;
    CString GetFontFace() const { return m_fontFace; }
    int GetFontHeight() const { return m_fontHeight; }
    // The cell every character takes, and the line's baseline below its top.
    int GetCharWidth();
    int GetLineHeight();
    int GetBaseline();
    int GetTabSize() const { return m_tabSize; }
    void SetTabSize(int tabSize);
    // The screen column of the character at `index` of the line, tabs expanded.
    int CalculateActualOffset(int line, int index) const;
    // The caret index of the line whose cell run holds screen column `column`: the last index at or
    // before it (the line's length past its end).
    int IndexAtColumn(int line, long long column) const;

    void SetSelectionMargin(bool show);
    bool GetSelectionMargin() const { return m_selectionMargin; }
    // Digits of the line count (at least 2) plus one cells and half a cell; half a cell when hidden.
    int GetMarginWidth();

    // The client area: the paint rectangle while one is set (a view without a window), else the
    // window's (none here).
    virtual RECT GetClientRect() const;
    void SetPaintRect(const RECT* rect);
    int GetTopLine() const { return m_topLine; }
    // Clamped to the lines of the text; a change redraws the view.
    void ScrollToLine(int line);
    // The first screen column shown at the margin's edge (0 or more); a change redraws the text.
    int GetOffsetChar() const { return m_offsetChar; }
    void ScrollToChar(int column);
    // Whole lines / columns that fit in the client area, from the metrics of the current font.
    int GetScreenLines();
    int GetScreenChars();

    // Lines first..last (last -1: to the bottom of the client area), the margin with them or not.
    void InvalidateLines(int first, int last = -1, bool invalidateMargin = true);
    // Marks a client-area rectangle for redrawing; without a window it only gathers them.
    virtual void InvalidateRect(const RECT& rect);
    // What was marked since the last paint (empty when nothing).
    RECT GetInvalidRect() const { return m_invalid; }

    // The selection (x = character index, y = line), kept in order.
    void SetSelection(const POINT& start, const POINT& end);
    POINT GetSelectionStart() const { return m_selStart; }
    POINT GetSelectionEnd() const { return m_selEnd; }

    // Colours 0-14 of the table; red for any other index.
    virtual COLORREF GetColor(int index) const;
    // The line's background by its flags, else colour 0.
    COLORREF GetLineBkColor(int line) const;

    // Paints the lines and margins that `rect` meets (client coordinates), clipped to it.
    void Paint(CDC& dc, const RECT& rect);
    // The margin of one line in `rect`; line -1 or past the text is the area below the text.
    virtual void PaintLineMargin(CDC& dc, const RECT& rect, int line);
    // Background, then the line's text through DrawLine.
    virtual void DrawSingleLine(CDC& dc, const RECT& rect, int line);
    // The text of one line; by default the whole line in the colours already selected.
    virtual void DrawLine(CDC& dc, POINT& origin, const RECT& clip, int line, COLORREF background, int textColour);
    void DefaultDrawLine(CDC& dc, POINT& origin, const RECT& clip, int line);
    // Characters [offset, offset + count) of a line at `origin` in the dc's colours, those inside
    // the selection in colours 5 and 6; tabs expand from the true column of the first one. The
    // origin advances past what was drawn. textPos is (offset, line).
    void DrawLineHelper(CDC& dc, POINT& origin, const RECT& clip, const char* chars, int offset, int count,
                        const POINT& textPos);

    // The buffer's reports: lines from `line` changed (and all below moved), an undo group ended.
    virtual void UpdateView(int line, bool lineCountChanged);
    virtual void OnEditOperation(int action, const std::string& text);

private:
    void ResetMetrics();
    void CalcMetrics();
    int MarginDigits() const;
    // Draws characters of one line (no tab or selection split) in the dc's colours; `column` is
    // the screen column of chars[0].
    void DrawCells(CDC& dc, POINT& origin, const RECT& clip, const char* chars, int count, int column);

    CCrystalTextBuffer* m_buffer = nullptr;
    CString m_fontFace = "Courier New";
    int m_fontHeight = 13;
    // Made on first use after a change of face or height.
    mutable std::unique_ptr<Gdiplus::Font> m_font;
    int m_charWidth = -1, m_lineHeight = -1, m_baseline = -1;
    int m_tabSize = 4;
    bool m_selectionMargin = true;
    int m_marginDigits = 2;
    bool m_hasPaintRect = false;
    RECT m_paintRect{0, 0, 0, 0};
    int m_topLine = 0;
    int m_offsetChar = 0;
    RECT m_invalid{0, 0, 0, 0};
    POINT m_selStart{0, 0}, m_selEnd{0, 0};
    // The column where the last part drawn ended, so parts drawn one after another along a line
    // do not measure it again from its start.
    int m_nextPartLine = -1, m_nextPartOffset = -1, m_nextPartColumn = 0;
};
