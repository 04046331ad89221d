#pragma once
// The edit control: a child window that holds one Windows-1252 text and lets the user edit it
// with the keys (WM_KEYDOWN, WM_CHAR), the mouse and the clipboard (window/IClipboard.h). Single
// line (scrolled sideways to the caret) or multi-line (ES_MULTILINE: lines end in CR LF, or LF
// alone; scrolled both ways to the caret, never wrapped); ES_PASSWORD shows one U+25CF per
// character and keeps the text off the clipboard.
//
// Its behaviour is the default processing of its messages (DefWindowProc), so a subclass handles
// a message and calls Default() where the control should go on as usual. Text changes made by the
// user, EM_REPLACESEL and (single-line only) WM_SETTEXT raise EN_CHANGE: first offered to the
// control itself (OnReflectedChange), else sent to the parent as WM_COMMAND; losing the focus
// sends EN_KILLFOCUS to the parent. The colours come from
// CtlColor, the control's reflected WM_CTLCOLOR.
#include <array>
#include <memory>
#include <string>

#include "window/CFont.h"
#include "window/CWnd.h"

namespace Gdiplus {
class Bitmap;
class Font;
class Graphics;
}  // namespace Gdiplus

constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_LINESCROLL = 0x00B6;

class CEdit : public CWnd {
public:
    CEdit();
    ~CEdit() override;

    // A window of the "EDIT" class: style WS_ and ES_ bits, the rectangle in the parent's client
    // coordinates. A null parent window stands for parentHandle (a host's window id).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL Create(DWORD style, const RECT& rect, HWND parentHandle, UINT id);

    // EM_SETSEL: the anchor and the caret; end -1 is the end of the text, start -1 drops the
    // selection. The caret is scrolled into view.
    void SetSel(int start, int end);
    // EM_GETSEL: the selected range, start <= end.
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCSTR text);
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    // EM_LINESCROLL: the first visible line moves by that many lines (multi-line only).
    void LineScroll(int lines);
    void SetRect(const RECT& rect);
    void GetRect(RECT* rect) const;
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }

    // The caret's offset from the formatting rectangle's left edge, in pixels, before scrolling;
    // and how far the text is scrolled sideways.
    float GetCaretOffset() const;
    float GetHorizontalScroll() const { return m_scrollX; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // EN_CHANGE reflected to the control: true when it handled the notification, so the parent is
    // not told.
    virtual BOOL OnReflectedChange() { return FALSE; }
    // The text and background colours to paint with (black on white unless changed).
    virtual void CtlColor(COLORREF& text, COLORREF& background);

private:
    bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
    bool IsPassword() const { return (GetStyle() & ES_PASSWORD) != 0 && !IsMultiLine(); }
    int Length() const { return int(m_text.size()); }
    int SelectionMin() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    int SelectionMax() const { return m_anchor < m_caret ? m_caret : m_anchor; }

    // Lines: a line starts after '\n'; its visible end leaves out the '\r' of a CR LF.
    int LineStart(int position) const;
    int LineEnd(int position) const;
    int LineOf(int position) const;
    int LineIndex(int line) const;
    int PreviousPosition(int position) const;
    int NextPosition(int position) const;

    void SetFont(HFONT font);
    float CharWidth(unsigned char character) const;
    float LineHeight() const { return m_lineHeight; }
    // The width of the text from one position to a later one on its line, in pixels.
    float OffsetInLine(int from, int position) const;
    int PositionAtOffset(int lineStart, float offset) const;
    int PositionAtPoint(POINT point) const;

    void ReplaceRange(int start, int end, std::string_view text);
    void InsertTyped(std::string_view text);
    void DeleteSelection();
    void MoveCaret(int position, bool extend);
    void EnsureCaretVisible();
    void NotifyChange();

    void OnKey(UINT key);
    void OnCharacter(UINT character);
    void DoCopy();
    void DoPaste();
    void Paint();
    void DrawLine(Gdiplus::Graphics& graphics, int start, int end, float y, COLORREF textColour) const;

    std::string m_text;
    // The line breaks of the text, and one line start whose line number is known: line queries
    // walk from there, so typing costs no walk over the whole text.
    int m_newlines = 0;
    struct KnownLine {
        int position = 0;
        int line = 0;
    };
    mutable KnownLine m_knownLine;
    // The last offset measured, so typing at the end of a long line measures only what it adds.
    struct KnownOffset {
        int from = -1;
        int position = 0;
        float offset = 0;
    };
    mutable KnownOffset m_knownOffset;
    int m_anchor = 0;
    int m_caret = 0;
    int m_firstLine = 0;
    float m_scrollX = 0;
    RECT m_format{};
    bool m_formatSet = false;
    bool m_focused = false;
    bool m_selecting = false;

    HFONT m_fontHandle = nullptr;
    LogicalFont m_logicalFont;
    std::unique_ptr<Gdiplus::Font> m_font;
    float m_lineHeight = 16;
    mutable std::array<float, 256> m_widths{};
    mutable float m_bulletWidth = -1;
    std::unique_ptr<Gdiplus::Bitmap> m_measureBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_measure;
};
