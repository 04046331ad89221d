/*
 * Turns window messages into calls on the embedded editor and keeps no text, caret or scroll
 * position of its own, just whether it has the focus and whether a drag selection is under way.
 * OnKeyDown takes navigation, deletion and the dialog shortcuts, while OnChar takes text and the
 * other control characters. A handled key, click or wheel step ends in Invalidate, and OnPaint
 * then asks the editor afresh where everything stands. Focus changes and destruction go through
 * the base class first and reach the editor last.
 */
#include "codeedit/CMultiLineEditorWnd.h"

#include <string>

#include "codeedit/CMultiLineEditor.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CDC.h"
#include "window/IClipboard.h"
#include "window/KeyState.h"

namespace {

bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

BOOL CMultiLineEditorWnd::Create(HWND parent, const RECT& rect, UINT id) {
    return CreateEx(0, "QuillmereCodeEditor", "", kStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, id);
}

int CMultiLineEditorWnd::OnCreate(LPCREATESTRUCT createStruct) {
    // Returning -1 makes window creation fail, so the editor is not set up on a base window that
    // did not come up.
    if (CWnd::OnCreate(createStruct) == -1) return -1;
    return m_editor.OnCreate();
}

LRESULT CMultiLineEditorWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Claims arrows, Tab, Enter and characters for the editor; a parent dialog would otherwise
        // use them for moving between its controls.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        case WM_SETCURSOR:
            // Borders and other non-client parts keep their default cursor.
            if (LOWORD(DWORD(lParam)) != HTCLIENT) break;
            ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
            return TRUE;
        default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CMultiLineEditorWnd::OnPaint() {
    CPaintDC paint(this);
    Gdiplus::Graphics* graphics = paint.GetGraphics();
    if (!graphics) return;
    RECT client;
    GetClientRect(&client);
    CDC dc(*graphics);
    m_editor.Paint(dc, client);
    // The caret is part of the picture, drawn over the text, so moving it needs a repaint, and it
    // disappears once the focus is lost.
    if (!m_focused) return;
    const POINT caret = m_editor.GetCursorPos();
    const int row = caret.y - m_editor.GetTopLine();
    const int column = m_editor.CalculateActualOffset(caret.y, caret.x) - m_editor.GetOffsetChar();
    // A row equal to GetScreenLines() is still drawn; a caret scrolled off above, below or to the
    // left is not.
    if (row < 0 || row >= m_editor.GetScreenLines() + 1 || column < 0) return;
    const int x = client.left + m_editor.GetMarginWidth() + column * m_editor.GetCharWidth();
    const int y = client.top + row * m_editor.GetLineHeight();
    dc.FillSolidRect(RECT{x, y, x + 1, y + m_editor.GetLineHeight()}, RGB(0, 0, 0));
}

void CMultiLineEditorWnd::OnKeyDown(UINT key, UINT, UINT) {
    using Move = CCrystalEditView::Move;
    const bool shift = Held(VK_SHIFT), control = Held(VK_CONTROL);
    std::string text;
    switch (key) {
        case VK_LEFT: m_editor.MoveCaret(control ? Move::WordLeft : Move::Left, shift); break;
        case VK_RIGHT: m_editor.MoveCaret(control ? Move::WordRight : Move::Right, shift); break;
        case VK_UP: m_editor.MoveCaret(Move::Up, shift); break;
        case VK_DOWN: m_editor.MoveCaret(Move::Down, shift); break;
        case VK_HOME: m_editor.MoveCaret(control ? Move::TextStart : Move::LineStart, shift); break;
        case VK_END: m_editor.MoveCaret(control ? Move::TextEnd : Move::LineEnd, shift); break;
        case VK_PRIOR: m_editor.MoveCaret(Move::PageUp, shift); break;
        case VK_NEXT: m_editor.MoveCaret(Move::PageDown, shift); break;
        case VK_DELETE:
            if (shift) {
                // The clipboard keeps its content when Cut reports false.
                if (m_editor.Cut(text)) GetClipboard().SetText(CString(std::string_view(text)));
            } else {
                m_editor.DeleteForward();
            }
            break;
        case 'F':
        case 'H':
        case 'G':
            // Without Ctrl these are ordinary letters, which OnChar receives as characters.
            if (!control) return;
            if (key == 'F') m_editor.OnEditFind();
            else if (key == 'H') m_editor.OnEditReplace();
            else m_editor.OnEditGoTo();
            break;
        case VK_F3: m_editor.OnEditFindNext(); break;
        case VK_INSERT:
            if (control && m_editor.Copy(text)) GetClipboard().SetText(CString(std::string_view(text)));
            // Tested apart from Ctrl, so with both held the copy is made first and the paste
            // follows.
            if (shift) {
                CString pasted;
                if (GetClipboard().GetText(pasted)) m_editor.Paste(pasted.View());
            }
            break;
        default: return;
    }
    Invalidate();
}

void CMultiLineEditorWnd::OnChar(UINT character, UINT, UINT) {
    std::string text;
    switch (character) {
        // Ctrl with a letter arrives as the letter's place in the alphabet: 0x01 is Ctrl+A, 0x03
        // Ctrl+C, 0x16 Ctrl+V, 0x18 Ctrl+X, 0x19 Ctrl+Y and 0x1A Ctrl+Z.
        case 0x01: m_editor.SelectAll(); break;
        case 0x03:
            if (m_editor.Copy(text)) GetClipboard().SetText(CString(std::string_view(text)));
            break;
        case 0x18:
            if (m_editor.Cut(text)) GetClipboard().SetText(CString(std::string_view(text)));
            break;
        case 0x16: {
            CString pasted;
            if (GetClipboard().GetText(pasted)) m_editor.Paste(pasted.View());
            break;
        }
        case 0x1A: m_editor.Undo(); break;
        case 0x19: m_editor.Redo(); break;
        case '\b':
            // Ctrl+H (the same character) opened the replace dialog on its key.
            if (!Held(VK_CONTROL)) m_editor.Backspace();
            break;
        case '\r': m_editor.NewLine(); break;
        case '\t': m_editor.Tab(); break;
        default: {
            // Remaining control characters, DEL and codes that do not fit one byte are dropped
            // without a repaint.
            if (character < 0x20 || character == 0x7F || character > 0xFF) return;
            const char typed = static_cast<char>(character);
            m_editor.TypeText(std::string_view(&typed, 1));
            break;
        }
    }
    Invalidate();
}

void CMultiLineEditorWnd::OnLButtonDown(UINT, POINT point) {
    // SetFocus runs OnSetFocus before it returns, so the editor hears of the focus before the
    // click moves its caret.
    if (GetFocus() != GetSafeHwnd()) SetFocus();
    m_editor.ClickAt(point, Held(VK_SHIFT));
    m_selecting = true;
    // With the capture held, moves and the button's release arrive even when the pointer has left
    // the window.
    SetCapture();
    Invalidate();
}

void CMultiLineEditorWnd::OnLButtonUp(UINT, POINT) {
    if (!m_selecting) return;
    m_selecting = false;
    ReleaseCapture();
}

void CMultiLineEditorWnd::OnMouseMove(UINT, POINT point) {
    if (!m_selecting) return;
    m_editor.DragTo(point);
    Invalidate();
}

BOOL CMultiLineEditorWnd::OnMouseWheel(UINT, short delta, POINT) {
    m_editor.ScrollToLine(m_editor.GetTopLine() - delta / WHEEL_DELTA * 3);
    Invalidate();
    return TRUE;
}

void CMultiLineEditorWnd::OnSetFocus(CWnd* oldWindow) {
    CWnd::OnSetFocus(oldWindow);
    m_focused = true;
    Invalidate();
    m_editor.OnWindowFocusGained();
}

void CMultiLineEditorWnd::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    m_focused = false;
    m_selecting = false;
    Invalidate();
    m_editor.OnWindowFocusLost();
}

void CMultiLineEditorWnd::OnDestroy() {
    CWnd::OnDestroy();
    // The editor is told last; nothing here touches the window or its members after that call.
    m_editor.OnWindowDestroyed();
}
