/*
 * Implements a single-byte text editor whose whole behaviour hangs off one message switch: the
 * public setters and queries mostly send themselves a message, and DefWindowProc does the work on
 * m_text. Positions are byte indexes into that string, and the selection is the pair m_anchor and
 * m_caret in either order. Keyboard, clipboard and EM_REPLACESEL edits go through InsertTyped to
 * ReplaceRange, which keeps the line-break count and the cached line start and offset in step with
 * the text; WM_SETTEXT resets these itself. Painting and hit testing then use the same line
 * searches and cached character widths, so the caret, the clicks and the drawn text agree.
 * WM_CREATE must have run before text can be measured or painted, because it makes the first font
 * and the measuring surface.
 */
#include "window/CEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/IClipboard.h"
#include "window/KeyState.h"

namespace {

constexpr char16_t kBullet = u'\u25CF';
constexpr Gdiplus::ARGB kHighlight = 0xFF3399FF;
constexpr Gdiplus::ARGB kHighlightText = 0xFFFFFFFF;
constexpr int kWheelLines = 3;

Gdiplus::ARGB ArgbOf(COLORREF colour) { return ArgbFromColorRef(colour); }

// GetKeyState reports a held key in the top bit of a signed short, so a negative value means down;
// the low bit is only the toggle state.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// Pasted and set text ends at its first zero, as every C string does.
std::string_view UpToZero(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

}  // namespace

// Zero is a valid cached width, so unmeasured entries have to be negative. The array's own
// initializer gives zeros, which CharWidth would take for measured characters.
CEdit::CEdit() { m_widths.fill(-1); }

CEdit::~CEdit() {
    // The window goes while the text, font and caches still exist, so a message sent during its
    // destruction finds them intact. Virtual calls made from here reach CEdit's own overrides, no
    // longer those of a subclass.
    if (m_hWnd) DestroyWindow();
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return Create(style, rect, parent ? parent->GetSafeHwnd() : nullptr, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, HWND parentHandle, UINT id) {
    // The rectangle holds edges while CreateEx takes a size: left 10, right 110 gives a width of
    // 100.
    return CreateEx(0, "EDIT", "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parentHandle, id);
}

// --- Selection and queries

void CEdit::SetSel(int start, int end) { SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end)); }

// The positions come back through the two pointers and not the message result, whose halves stop
// at 65535. SendMessage is not const, hence the cast; the query itself changes no selection.
void CEdit::GetSel(int& start, int& end) const {
    DWORD first = 0, last = 0;
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, WPARAM(&first), LPARAM(&last));
    start = int(first);
    end = int(last);
}

void CEdit::ReplaceSel(LPCSTR text) { SendMessage(EM_REPLACESEL, 0, LPARAM(text)); }
int CEdit::GetLineCount() const { return int(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT)); }
int CEdit::GetFirstVisibleLine() const { return int(const_cast<CEdit*>(this)->SendMessage(EM_GETFIRSTVISIBLELINE)); }
void CEdit::LineScroll(int lines) { SendMessage(EM_LINESCROLL, 0, LPARAM(lines)); }
void CEdit::SetRect(const RECT& rect) { SendMessage(EM_SETRECT, 0, LPARAM(&rect)); }
void CEdit::GetRect(RECT* rect) const { const_cast<CEdit*>(this)->SendMessage(EM_GETRECT, 0, LPARAM(rect)); }

float CEdit::GetCaretOffset() const { return OffsetInLine(LineStart(m_caret), m_caret); }

void CEdit::CtlColor(COLORREF& text, COLORREF& background) {
    text = RGB(0, 0, 0);
    background = RGB(255, 255, 255);
}

// --- Lines

int CEdit::LineStart(int position) const {
    // A line feed in single-line text is an ordinary character, so there the only line starts at
    // 0. Otherwise position must lie in 0..Length(). A position on a '\n' belongs to the line
    // which that '\n' ends, and a position just after one is itself a line start.
    if (!IsMultiLine()) return 0;
    const char* begin = m_text.data();
    for (const char* p = begin + position; p > begin; --p)
        if (p[-1] == '\n') return int(p - begin);
    return 0;
}

int CEdit::LineEnd(int position) const {
    if (!IsMultiLine()) return Length();
    const void* found = std::memchr(m_text.data() + position, '\n', m_text.size() - std::size_t(position));
    if (!found) return Length();
    const int newline = int(static_cast<const char*>(found) - m_text.data());
    // In "ab\r\ncd" the end for position 0 is 2, before the CR. The test against position keeps
    // the index from going below zero when the text starts with '\n', and keeps the result from
    // falling before position when that already stands between CR and LF.
    return newline > position && m_text[std::size_t(newline) - 1] == '\r' ? newline - 1 : newline;
}

int CEdit::LineOf(int position) const {
    if (!IsMultiLine()) return 0;
    // The cached line start is always a real one, with its true line number, so the line of any
    // position follows from counting the breaks between the two. When no break lies between them
    // the cache stays as it is, which makes repeated queries on one line cheap.
    KnownLine& known = m_knownLine;
    const auto begin = m_text.begin();
    if (position >= known.position) {
        const int breaks = int(std::count(begin + known.position, begin + position, '\n'));
        if (breaks == 0) return known.line;
        known = KnownLine{LineStart(position), known.line + breaks};
        return known.line;
    }
    known = KnownLine{LineStart(position), known.line - int(std::count(begin + position, begin + known.position, '\n'))};
    return known.line;
}

int CEdit::LineIndex(int line) const {
    if (!IsMultiLine() || line <= 0) return 0;
    // Lines are numbered 0..m_newlines, so a larger number has no start. This check is also what
    // lets the forward walk use memchr's result without a null test: a further '\n' must exist as
    // long as m_newlines is exact.
    if (line > m_newlines) return -1;
    KnownLine& known = m_knownLine;
    // From the start when that is nearer than the known line.
    if (line < known.line - line) known = KnownLine{};
    int position = known.position;
    for (int at = known.line; at < line; ++at)
        position = int(static_cast<const char*>(std::memchr(m_text.data() + position, '\n', m_text.size() - std::size_t(position))) -
                       m_text.data()) + 1;
    // position - 1 is the '\n' that ends the line before, so LineStart from there gives that
    // line's start.
    for (int at = known.line; at > line; --at) position = LineStart(position - 1);
    known = KnownLine{position, line};
    return position;
}

// A CR LF is one step for the caret.
int CEdit::PreviousPosition(int position) const {
    if (position <= 0) return 0;
    if (position >= 2 && m_text[std::size_t(position) - 1] == '\n' && m_text[std::size_t(position) - 2] == '\r') return position - 2;
    return position - 1;
}

int CEdit::NextPosition(int position) const {
    if (position >= Length()) return Length();
    if (m_text[std::size_t(position)] == '\r' && position + 1 < Length() && m_text[std::size_t(position) + 1] == '\n')
        return position + 2;
    return position + 1;
}

// --- Font and measuring

void CEdit::SetFont(HFONT font) {
    // The widths, the bullet width and the cached offset all depend on the font, so they are
    // dropped together. Keeping one of them would put the caret and the clicks beside the drawn
    // text.
    m_fontHandle = font;
    const LogicalFont* description = CFont::FromHandle(font);
    m_logicalFont = description ? *description : LogicalFont{};
    m_font = MakeGdiplusFont(m_logicalFont);
    const float height = m_font->IsAvailable() ? m_font->GetHeight(96.0f) : 0;
    // PositionAtPoint and EnsureCaretVisible divide by the line height and Paint advances by it,
    // so it must be positive and finite even when the font is not available.
    m_lineHeight = height > 0 && std::isfinite(height) ? height : 16.0f;
    m_widths.fill(-1);
    m_bulletWidth = -1;
    m_knownOffset.from = -1;
    // The surface exists only to measure on, so one pixel is enough and it is kept across font
    // changes. The graphics object draws on the bitmap and is declared after it, so it is
    // destroyed first.
    if (!m_measure) {
        m_measureBitmap = std::make_unique<Gdiplus::Bitmap>(1, 1, Gdiplus::PixelFormat32bppPARGB);
        m_measure = std::make_unique<Gdiplus::Graphics>(m_measureBitmap.get());
    }
}

float CEdit::CharWidth(unsigned char character) const {
    // All password characters share one width because each is shown as the same bullet. The
    // reference points into the cache, so the assignments below store the result, including 0 when
    // measuring fails; that 0 stays until the next SetFont.
    float& width = IsPassword() ? m_bulletWidth : m_widths[character];
    if (width >= 0) return width;
    width = 0;
    if (!m_font || !m_measure || !m_font->IsAvailable()) return width;
    char16_t shown = kBullet;
    if (!IsPassword()) shown = qm::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(&character), 1))[0];
    Gdiplus::RectF box;
    if (m_measure->MeasureString(&shown, 1, m_font.get(), Gdiplus::PointF(0, 0), Gdiplus::StringFormat::GenericTypographic(),
                                 &box) == Gdiplus::Ok &&
        std::isfinite(box.Width))
        width = std::max(0.0f, box.Width);
    return width;
}

float CEdit::OffsetInLine(int from, int position) const {
    KnownOffset& known = m_knownOffset;
    int i = from;
    float offset = 0;
    // The same sum in the same order as from the start, so the answer does not depend on the cache.
    if (known.from == from && known.position <= position) {
        // Measuring resumes only from the same starting position and only forwards, since the
        // cached sum cannot be cut back. An earlier position is summed afresh from the line start.
        i = known.position;
        offset = known.offset;
    }
    for (; i < position; ++i) offset += CharWidth(static_cast<unsigned char>(m_text[std::size_t(i)]));
    known = KnownOffset{from, position, offset};
    return offset;
}

int CEdit::PositionAtOffset(int lineStart, float offset) const {
    const int end = LineEnd(lineStart);
    float x = 0;
    for (int i = lineStart; i < end; ++i) {
        const float width = CharWidth(static_cast<unsigned char>(m_text[std::size_t(i)]));
        // The boundary is the middle of a character, so a click goes to the nearer gap. With
        // widths of 8, offset 11 is past the middle of the first character (4) but before that of
        // the second (12), so it gives the position between them.
        if (offset < x + width / 2) return i;
        x += width;
    }
    return end;
}

int CEdit::PositionAtPoint(POINT point) const {
    int lineStart = 0;
    if (IsMultiLine()) {
        const float row = std::floor(float(point.y - m_format.top) / LineHeight());
        const int line = std::clamp(m_firstLine + int(std::clamp(row, -1.0f, 1e6f)), 0, m_newlines);
        lineStart = std::max(0, LineIndex(line));
    }
    return PositionAtOffset(lineStart, float(point.x - m_format.left) + m_scrollX);
}

// --- Editing

void CEdit::ReplaceRange(int start, int end, std::string_view text) {
    // Needs 0 <= start <= end <= Length(). The removed breaks must be counted, and both caches
    // adjusted, against the old positions, so the replacement itself comes after them. Scrolling,
    // repainting and notifying are left to the caller.
    const int removed = int(std::count(m_text.begin() + start, m_text.begin() + end, '\n'));
    const int inserted = int(std::count(text.begin(), text.end(), '\n'));
    m_newlines += inserted - removed;
    // A known line start before the change stays one; one after it moves with the text.
    if (m_knownLine.position > end) {
        // For example, replacing 2 characters by 5 moves a later known start from 40 to 43, and
        // its line number changes by the breaks gained or lost.
        m_knownLine.position += int(text.size()) - (end - start);
        m_knownLine.line += inserted - removed;
    } else if (m_knownLine.position > start) {
        m_knownLine = KnownLine{};
    }
    // An offset covers only the characters before its position, so an edit exactly at that
    // position leaves it valid. That is the usual case when typing at the end of a line.
    if (start < m_knownOffset.position) m_knownOffset.from = -1;
    m_text.replace(std::size_t(start), std::size_t(end - start), text);
    m_anchor = m_caret = start + int(text.size());
}

void CEdit::InsertTyped(std::string_view text) {
    ReplaceRange(SelectionMin(), SelectionMax(), text);
    EnsureCaretVisible();
    Invalidate();
    // The notification comes last because its receiver may read or change the control, and must
    // find text, caret and scrolling already settled.
    NotifyChange();
}

void CEdit::DeleteSelection() {
    // Without a selection nothing changes, so no EN_CHANGE is raised either.
    if (m_anchor == m_caret) return;
    InsertTyped({});
}

void CEdit::MoveCaret(int position, bool extend) {
    m_caret = std::clamp(position, 0, Length());
    if (!extend) m_anchor = m_caret;
    EnsureCaretVisible();
    Invalidate();
}

void CEdit::EnsureCaretVisible() {
    const float width = float(m_format.right - m_format.left);
    const float caretX = GetCaretOffset();
    if (caretX < m_scrollX) m_scrollX = caretX;
    // One pixel is left for the caret itself. With a width of 100 and the caret at 130, the scroll
    // becomes 31 and the caret shows at 99.
    if (width > 1 && caretX > m_scrollX + width - 1) m_scrollX = caretX - width + 1;
    if (m_scrollX < 0) m_scrollX = 0;
    if (!IsMultiLine()) return;
    const int line = LineOf(m_caret);
    const int visible = std::max(1, int(float(m_format.bottom - m_format.top) / LineHeight()));
    if (line < m_firstLine) m_firstLine = line;
    if (line >= m_firstLine + visible) m_firstLine = line - visible + 1;
}

void CEdit::NotifyChange() {
    if (OnReflectedChange()) return;
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), EN_CHANGE), LPARAM(m_hWnd));
}

void CEdit::DoCopy() {
    if (IsPassword() || m_anchor == m_caret) return;
    GetClipboard().SetText(CString(std::string_view(m_text).substr(std::size_t(SelectionMin()), std::size_t(SelectionMax() - SelectionMin()))));
}

void CEdit::DoPaste() {
    CString pasted;
    if (!GetClipboard().GetText(pasted)) return;
    std::string_view text = UpToZero(std::string_view(pasted.GetString(), std::size_t(pasted.GetLength())));
    // A single-line control takes only the first line of the clipboard: "ab\r\ncd" pastes "ab".
    // When no break is found, find_first_of gives the largest size, and the minimum keeps the
    // whole text.
    if (!IsMultiLine()) text = text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
    InsertTyped(text);
}

void CEdit::OnKey(UINT key) {
    const bool shift = ShiftDown();
    const bool control = ControlDown();
    const bool selection = m_anchor != m_caret;
    switch (key) {
        case VK_LEFT:
            // Without Shift, an arrow key first collapses a selection to its edge on that side
            // instead of moving on from the caret.
            MoveCaret(selection && !shift ? SelectionMin() : PreviousPosition(m_caret), shift);
            break;
        case VK_RIGHT:
            MoveCaret(selection && !shift ? SelectionMax() : NextPosition(m_caret), shift);
            break;
        case VK_HOME: MoveCaret(control ? 0 : LineStart(m_caret), shift); break;
        case VK_END: MoveCaret(control ? Length() : LineEnd(m_caret), shift); break;
        case VK_UP:
        case VK_DOWN: {
            if (!IsMultiLine()) {
                MoveCaret(key == VK_UP ? PreviousPosition(m_caret) : NextPosition(m_caret), shift);
                break;
            }
            const int start = LineStart(m_caret);
            // The column is carried over as a pixel offset, since characters differ in width. It
            // is taken afresh from the caret at each key press, so passing through a short line
            // moves the caret left for the lines after it.
            const float offset = OffsetInLine(start, m_caret);
            int target = -1;
            if (key == VK_UP && start > 0) target = LineStart(start - 1);
            if (key == VK_DOWN) {
                const void* newline = std::memchr(m_text.data() + start, '\n', m_text.size() - std::size_t(start));
                if (newline) target = int(static_cast<const char*>(newline) - m_text.data()) + 1;
            }
            // target is still -1 on the first line for Up and on the last for Down, and the caret
            // then stays where it is.
            if (target >= 0) MoveCaret(PositionAtOffset(target, offset), shift);
            break;
        }
        case VK_DELETE:
            if (shift) {
                DoCopy();
                // A password is not copied, so deleting it here would lose the text instead of
                // cutting it.
                if (!IsPassword()) DeleteSelection();
            } else if (selection) {
                DeleteSelection();
            } else if (m_caret < Length()) {
                // The next character is turned into a selection, so the deletion takes the common
                // path and a CR LF goes as a whole.
                m_anchor = NextPosition(m_caret);
                DeleteSelection();
            }
            break;
        case VK_INSERT:
            if (control) DoCopy();
            if (shift) DoPaste();
            break;
        default: break;
    }
}

void CEdit::OnCharacter(UINT character) {
    switch (character) {
        // WM_CHAR delivers Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X as the control codes 1, 3, 0x16 and
        // 0x18.
        case 0x01: SetSel(0, -1); return;
        case 0x03: DoCopy(); return;
        case 0x16: DoPaste(); return;
        case 0x18:
            if (IsPassword()) return;
            DoCopy();
            DeleteSelection();
            return;
        case '\b':
            if (m_anchor == m_caret) m_anchor = PreviousPosition(m_caret);
            DeleteSelection();
            return;
        case '\r':
            if (IsMultiLine()) InsertTyped("\r\n");
            return;
        case '\t':
            if (IsMultiLine()) InsertTyped("\t");
            return;
        default: break;
    }
    // The text holds one byte per character, so a code above 0xFF has no place in it; the
    // remaining control codes are dropped too.
    if (character < 0x20 || character == 0x7F || character > 0xFF) return;
    const char typed = static_cast<char>(character);
    InsertTyped(std::string_view(&typed, 1));
}

// --- Painting

void CEdit::DrawLine(Gdiplus::Graphics& graphics, int start, int end, float y, COLORREF textColour) const {
    const float left = float(m_format.left) - m_scrollX;
    const float right = float(m_format.right);
    // Skip what lies left of the view, draw until the right edge.
    float x = left;
    int i = start;
    while (i < end) {
        const float width = CharWidth(static_cast<unsigned char>(m_text[std::size_t(i)]));
        if (x + width >= float(m_format.left)) break;
        x += width;
        ++i;
    }
    int last = i;
    float lastX = x;
    while (last < end && lastX <= right) lastX += CharWidth(static_cast<unsigned char>(m_text[std::size_t(last++)]));
    if (i >= last) return;

    // The selection is cut down to the characters being drawn: with 10 to 50 in view, a selection
    // of 5 to 20 becomes 10 to 20. Without the focus both ends fall on i, so the line is drawn in
    // one colour.
    const int selectionStart = std::clamp(m_focused ? SelectionMin() : i, i, last);
    const int selectionEnd = std::clamp(m_focused ? SelectionMax() : i, i, last);
    const Gdiplus::SolidBrush textBrush(ArgbOf(textColour));
    const Gdiplus::SolidBrush highlightBrush(kHighlight);
    const Gdiplus::SolidBrush highlightTextBrush(kHighlightText);
    auto drawRun = [&](int from, int to, float at, const Gdiplus::Brush& brush) {
        if (from >= to) return;
        std::u16string shown;
        if (IsPassword()) {
            shown.assign(std::size_t(to - from), kBullet);
        } else {
            shown = qm::Cp1252ToUtf16(std::string_view(m_text).substr(std::size_t(from), std::size_t(to - from)));
        }
        graphics.DrawString(shown.c_str(), Gdiplus::INT(shown.size()), m_font.get(), Gdiplus::PointF(at, y),
                            Gdiplus::StringFormat::GenericTypographic(), &brush);
    };
    // These offsets are measured from the first drawn character, not from the line start, so x has
    // to be added. The highlight must be filled before its text is drawn over it.
    const float selectedX = x + OffsetInLine(i, selectionStart);
    drawRun(i, selectionStart, x, textBrush);
    if (selectionStart < selectionEnd) {
        const float selectedWidth = OffsetInLine(selectionStart, selectionEnd);
        graphics.FillRectangle(&highlightBrush, selectedX, y, selectedWidth, LineHeight());
        drawRun(selectionStart, selectionEnd, selectedX, highlightTextBrush);
        drawRun(selectionEnd, last, selectedX + selectedWidth, textBrush);
    } else {
        drawRun(selectionStart, last, selectedX, textBrush);
    }
}

void CEdit::Paint() {
    CPaintDC dc(this);
    Gdiplus::Graphics* graphics = dc.GetGraphics();
    if (!graphics || !m_font) return;
    COLORREF textColour = RGB(0, 0, 0), background = RGB(255, 255, 255);
    CtlColor(textColour, background);
    RECT client;
    GetClientRect(&client);
    const Gdiplus::SolidBrush backgroundBrush(ArgbOf(background));
    // WM_ERASEBKGND reports the background as done without painting it, so the whole client area
    // is filled here. This must come before the clip, or the margin around the formatting
    // rectangle would keep old pixels.
    graphics->FillRectangle(&backgroundBrush, 0, 0, int(client.right), int(client.bottom));
    graphics->SetClip(Gdiplus::Rect(m_format.left, m_format.top, m_format.right - m_format.left, m_format.bottom - m_format.top),
                      Gdiplus::CombineModeIntersect);
    graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);

    int start = IsMultiLine() ? LineIndex(m_firstLine) : 0;
    // This is the position where the caret's line starts, not a line number; it is compared with
    // start below to find the line that shows the caret.
    const int caretLine = LineStart(m_caret);
    float y = float(m_format.top);
    while (start >= 0 && y < float(m_format.bottom)) {
        const int end = LineEnd(start);
        DrawLine(*graphics, start, end, y, textColour);
        if (m_focused && caretLine == start) {
            const float caretX = float(m_format.left) - m_scrollX + OffsetInLine(start, m_caret);
            const Gdiplus::Pen caretPen(ArgbOf(textColour), 1.0f);
            // Half a pixel puts the one-pixel pen on the middle of a pixel column, so that
            // antialiasing does not spread the caret over two.
            graphics->DrawLine(&caretPen, std::floor(caretX) + 0.5f, y, std::floor(caretX) + 0.5f, y + LineHeight());
        }
        if (!IsMultiLine()) break;
        // The search starts at the visible end, so it steps over the CR of a CR LF and finds the
        // break that ends this very line.
        const void* newline = std::memchr(m_text.data() + end, '\n', m_text.size() - std::size_t(end));
        if (!newline) break;
        start = int(static_cast<const char*>(newline) - m_text.data()) + 1;
        y += LineHeight();
    }
}

// --- The control's own processing of its messages

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            GetClientRect(&m_format);
            SetFont(nullptr);
            return 0;
        case WM_SIZE:
            // A rectangle set with EM_SETRECT survives resizing; until then the text area follows
            // the client area.
            if (!m_formatSet) GetClientRect(&m_format);
            EnsureCaretVisible();
            return 0;
        case WM_PAINT: Paint(); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR:
            if (LOWORD(DWORD(lParam)) != HTCLIENT) return FALSE;
            ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
            return TRUE;
        case WM_SETFOCUS:
            m_focused = true;
            Invalidate();
            return 0;
        case WM_KILLFOCUS:
            m_focused = false;
            m_selecting = false;
            Invalidate();
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), EN_KILLFOCUS), LPARAM(m_hWnd));
            return 0;
        // Asking for all keys lets Enter and Tab reach a multi-line control inside a dialog, which
        // would otherwise use them for its default button and for moving the focus.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (IsMultiLine() ? DLGC_WANTALLKEYS : 0);

        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            m_text.assign(text ? text : "");
            m_newlines = int(std::count(m_text.begin(), m_text.end(), '\n'));
            // Both caches describe the old text and may point past the end of the new one, so they
            // are reset before anything queries a line or an offset.
            m_knownLine = KnownLine{};
            m_knownOffset.from = -1;
            m_anchor = m_caret = 0;
            m_firstLine = 0;
            m_scrollX = 0;
            Invalidate();
            if (!IsMultiLine()) NotifyChange();
            return TRUE;
        }
        case WM_GETTEXTLENGTH: return Length();
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || wParam == 0) return 0;
            // wParam counts the terminating zero: a buffer of 5 receives 4 characters of a longer
            // text, and 4 is returned.
            const std::size_t count = std::min<std::size_t>(wParam - 1, m_text.size());
            std::memcpy(buffer, m_text.data(), count);
            buffer[count] = 0;
            return LRESULT(count);
        }
        case WM_SETFONT:
            SetFont(reinterpret_cast<HFONT>(wParam));
            EnsureCaretVisible();
            if (LOWORD(DWORD(lParam))) Invalidate();
            return 0;
        case WM_GETFONT: return LRESULT(m_fontHandle);

        case EM_SETSEL: {
            const int start = int(std::intptr_t(wParam));
            const int end = int(lParam);
            if (start == -1) {
                m_anchor = m_caret;
            } else {
                // The ends are not sorted, so 5 and 2 select the same range as 2 and 5 but leave
                // the caret at 2. Clamping keeps both usable as indexes into the text.
                m_anchor = std::clamp(start, 0, Length());
                m_caret = end < 0 ? Length() : std::clamp(end, 0, Length());
            }
            EnsureCaretVisible();
            Invalidate();
            return 0;
        }
        case EM_GETSEL:
            if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = DWORD(SelectionMin());
            if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = DWORD(SelectionMax());
            return LRESULT(DWORD(std::min(SelectionMin(), 0xFFFF)) | (DWORD(std::min(SelectionMax(), 0xFFFF)) << 16));
        case EM_REPLACESEL: {
            const char* text = reinterpret_cast<const char*>(lParam);
            std::string_view replacement = text ? text : "";
            if (!IsMultiLine()) replacement = replacement.substr(0, std::min(replacement.find_first_of("\r\n"), replacement.size()));
            InsertTyped(replacement);
            return 0;
        }
        case EM_GETLINECOUNT: return IsMultiLine() ? m_newlines + 1 : 1;
        case EM_GETFIRSTVISIBLELINE: return m_firstLine;
        case EM_LINESCROLL:
            if (!IsMultiLine()) return FALSE;
            // The sum is formed and clamped as an LPARAM before it is narrowed to int, and the
            // last line may be scrolled up to the top.
            m_firstLine = int(std::clamp<LPARAM>(m_firstLine + lParam, 0, m_newlines));
            Invalidate();
            return TRUE;
        case EM_SETRECT:
            if (const RECT* rect = reinterpret_cast<const RECT*>(lParam)) {
                m_format = *rect;
                m_formatSet = true;
                EnsureCaretVisible();
                Invalidate();
            }
            return 0;
        case EM_GETRECT:
            if (RECT* rect = reinterpret_cast<RECT*>(lParam)) *rect = m_format;
            return 0;
        case WM_CUT:
            if (IsPassword()) return 0;
            DoCopy();
            DeleteSelection();
            return 0;
        case WM_COPY: DoCopy(); return 0;
        case WM_PASTE: DoPaste(); return 0;
        case WM_CLEAR: DeleteSelection(); return 0;

        case WM_KEYDOWN: OnKey(UINT(wParam)); return 0;
        case WM_CHAR: OnCharacter(UINT(wParam)); return 0;

        case WM_LBUTTONDOWN:
            if (GetFocus() != m_hWnd) CWnd::SetFocus();
            // Taking the focus sends messages to other windows, whose handlers may destroy this
            // one.
            if (!m_hWnd) return 0;
            MoveCaret(PositionAtPoint(PointFromParam(lParam)), (wParam & MK_SHIFT) != 0);
            m_selecting = true;
            // With the capture, a drag goes on outside the window and its button release still
            // arrives here.
            if (GetCapture() != m_hWnd) CWnd::SetCapture();
            return 0;
        case WM_MOUSEMOVE:
            if (m_selecting && (wParam & MK_LBUTTON)) {
                const int position = PositionAtPoint(PointFromParam(lParam));
                if (position != m_caret) MoveCaret(position, true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_selecting) {
                // Cleared before the capture is released, so that anything sent during the release
                // finds the drag already over.
                m_selecting = false;
                if (GetCapture() == m_hWnd) ::ReleaseCapture();
            }
            return 0;
        case WM_MOUSEWHEEL:
            if (IsMultiLine()) {
                // The cast to short keeps the sign: one notch towards the user is -120, giving -1,
                // so the view moves 3 lines down.
                const int notches = short(HIWORD(wParam)) / WHEEL_DELTA;
                m_firstLine = std::clamp(m_firstLine - notches * kWheelLines, 0, m_newlines);
                Invalidate();
                return TRUE;
            }
            return 0;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
