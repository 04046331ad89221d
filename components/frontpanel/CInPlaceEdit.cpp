/*
 * Runs one editing session in a native edit control. Creation fits the font, gaining the focus
 * stores the starting text and captures the mouse, and a key, an outside click or the loss of the
 * focus leads to CloseEdit. That method is virtual and gets the way the edit ended as two flags,
 * which this base version ignores.
 */
#include "components/frontpanel/CInPlaceEdit.h"

#include <cmath>

CInPlaceEdit::CInPlaceEdit() = default;

CInPlaceEdit::~CInPlaceEdit() = default;

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg) { return CEdit::PreTranslateMessage(msg); }

LRESULT CInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing may delete this object: nothing here touches it after CloseEdit.
    switch (message) {
        case WM_KEYDOWN:
            // A multi-line control keeps Enter for its line breaks, so there the key goes on to
            // the edit class.
            if (wParam == VK_RETURN && !(GetStyle() & ES_MULTILINE)) {
                CloseEdit(false, false);
                return 0;
            }
            if (wParam == VK_TAB) {
                CloseEdit(true, false);
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                // Put back before closing, so an override of CloseEdit that reads the window text
                // finds the starting text.
                SetWindowText(m_startText);
                CloseEdit(false, false);
                return 0;
            }
            break;
        case WM_CHAR:
            // Swallowed, so the control does not beep or take them as text.
            if ((wParam == '\r' && !(GetStyle() & ES_MULTILINE)) || wParam == '\t' || wParam == 0x1B) {
                ::ReleaseCapture();
                return 0;
            }
            break;
        case WM_COMMAND:
            // Windows puts 1 in the high word when the command comes from an accelerator key. The
            // message still goes on to the base class afterwards.
            if (HIWORD(wParam) == 1) {
                if (LOWORD(wParam) == ID_EDIT_CUT) SendMessage(WM_CUT);
                if (LOWORD(wParam) == ID_EDIT_COPY) SendMessage(WM_COPY);
                if (LOWORD(wParam) == ID_EDIT_PASTE) SendMessage(WM_PASTE);
            }
            break;
        // Asks a surrounding dialog to pass on Tab, Enter and Escape, which it would otherwise use
        // for its own navigation before WM_KEYDOWN could end the edit.
        case WM_GETDLGCODE: return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
        default: break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

int CInPlaceEdit::OnCreate(LPCREATESTRUCT createStruct) {
    if (CEdit::OnCreate(createStruct) == -1) return -1;
    RECT client;
    GetClientRect(&client);
    m_font.DeleteObject();
    m_font.CreateFont(client.bottom - client.top, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    SendMessage(WM_SETFONT, WPARAM(HFONT(m_font)), TRUE);
    // Affects multi-line controls, whose text then uses the whole client area; a single-line
    // control ignores this message.
    SendMessage(EM_SETRECT, 0, LPARAM(&client));
    SetBackgroundColour(m_backgroundColour);
    ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    return 0;
}

void CInPlaceEdit::SetBackgroundColour(COLORREF colour) {
    m_backgroundColour = colour;
    if (m_hWnd) Invalidate();
}

void CInPlaceEdit::SetEditFont(const CString& faceName, int style, float size) {
    // The same CFont object is used again, so its old font has to go before a new one is created
    // in it.
    m_font.DeleteObject();
    RECT client;
    GetClientRect(&client);
    const float height = size == 0 ? float(client.bottom - client.top) : size;
    // A size that is no number, or none a font can have, falls back to the control's height.
    const int pixels = std::isfinite(height) && std::fabs(height) < 32767.0f ? int(std::trunc(height + 0.5f)) : int(client.bottom - client.top);
    m_font.CreateFont(pixels, 0, 0, 0, style == 1 ? FW_BOLD : FW_NORMAL, style == 2, FALSE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName);
    SendMessage(WM_SETFONT, WPARAM(HFONT(m_font)), TRUE);
}

void CInPlaceEdit::CloseEdit(bool, bool) {
    // Without a window there is nothing left to end, so a repeated call stops here.
    if (!m_hWnd) return;
    m_font.DeleteObject();
    DestroyWindow();
}

void CInPlaceEdit::CtlColor(COLORREF& text, COLORREF& background) {
    text = m_textColour;
    background = m_backgroundColour;
}

void CInPlaceEdit::OnSetFocus(CWnd* oldWindow) {
    CEdit::OnSetFocus(oldWindow);
    // Taken whenever the focus arrives, so Escape returns to the text as it stood then, not as it
    // was at creation.
    GetWindowText(m_startText);
    SetCapture();
}

void CInPlaceEdit::OnKillFocus(CWnd* newWindow) {
    CEdit::OnKillFocus(newWindow);
    CloseEdit(false, false);
}

void CInPlaceEdit::OnLButtonDown(UINT flags, POINT point) {
    RECT client;
    GetClientRect(&client);
    // The capture also delivers clicks made elsewhere; their client coordinates lie outside this
    // rectangle. The right and bottom edges already count as outside.
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) {
        CloseEdit(false, true);
        return;
    }
    CEdit::OnLButtonDown(flags, point);
}

void CInPlaceEdit::OnLButtonUp(UINT flags, POINT point) {
    CEdit::OnLButtonUp(flags, point);
    // The edit control gives up the capture when the button is released, so it is taken again;
    // otherwise a later click outside would not arrive here.
    SetCapture();
}

// The base class is not called, so turning the wheel does not scroll the text being edited.
BOOL CInPlaceEdit::OnMouseWheel(UINT, short, POINT) { return TRUE; }
