#include "codeedit/CMultiLineEditorWnd.h"

#include "codeedit/CMultiLineEditor.h"

BOOL CMultiLineEditorWnd::Create(HWND parent, const RECT& rect, UINT id, int fontHeight) {
    m_font.DeleteObject();
    m_font.CreateFont(-fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Courier New");
    if (!CEdit::Create(kStyle, rect, parent, id)) return FALSE;
    SendMessage(WM_SETFONT, WPARAM(m_font.GetSafeHandle()), FALSE);
    return TRUE;
}

BOOL CMultiLineEditorWnd::OnReflectedChange() {
    m_editor.OnWindowChanged();
    return TRUE;
}

void CMultiLineEditorWnd::OnSetFocus(CWnd* oldWindow) {
    CEdit::OnSetFocus(oldWindow);
    m_editor.OnWindowFocusGained();
}

void CMultiLineEditorWnd::OnKillFocus(CWnd* newWindow) {
    CEdit::OnKillFocus(newWindow);
    m_editor.OnWindowFocusLost();
}

void CMultiLineEditorWnd::OnDestroy() {
    CEdit::OnDestroy();
    m_editor.OnWindowDestroyed();
}
