/*
 * Relays the life and text of the edit window to the owning component's view: opening and closing
 * are passed on as they happen, changes and the final text while the edit is active.
 */
#include "ruby/CVKGuiEditRuby.h"

#include "ruby/CInstRubyEdit.h"

CVKGuiEditRuby::~CVKGuiEditRuby() {
    // The owner is going: a window still open ends without telling it.
    if (m_owner) m_owner->GetView().SetEditOpen(false);
    m_owner = nullptr;
    if (m_hWnd) DestroyWindow();
}

int CVKGuiEditRuby::OnCreate(LPCREATESTRUCT createStruct) {
    if (CInPlaceEdit::OnCreate(createStruct) == -1) return -1;
    m_finished = false;
    if (m_owner) m_owner->GetView().SetEditOpen(true);
    return 0;
}

void CVKGuiEditRuby::OnDestroy() {
    if (m_owner) m_owner->GetView().SetEditOpen(false);
    CInPlaceEdit::OnDestroy();
}

BOOL CVKGuiEditRuby::OnReflectedChange() {
    if (m_active && m_owner) {
        CString text;
        GetWindowText(text);
        m_owner->GetView().ReportEditChanged(text);
    }
    return TRUE;
}

void CVKGuiEditRuby::CloseEdit(bool tab, bool clickedOutside) {
    CString text;
    GetWindowText(text);
    if (m_active && !m_finished) {
        // Set before the report, so a CloseEdit arriving again, even from inside that report, does
        // not report twice; OnCreate clears it for the next window.
        m_finished = true;
        if (m_owner) m_owner->GetView().ReportEditFinished(text);
    }
    CInPlaceEdit::CloseEdit(tab, clickedOutside);
}
