#include "components/frontpanel/CVKGuiEdit.h"

CVKGuiEdit::~CVKGuiEdit() {
    // The owner may be going too: a window still open ends without telling it.
    m_owner = nullptr;
    if (m_hWnd) DestroyWindow();
}

int CVKGuiEdit::OnCreate(LPCREATESTRUCT createStruct) {
    if (CInPlaceEdit::OnCreate(createStruct) == -1) return -1;
    m_ended = false;
    return 0;
}

BOOL CVKGuiEdit::OnReflectedChange() {
    if (m_owner) m_owner->OnEditTextChanged();
    return TRUE;
}

void CVKGuiEdit::CloseEdit(bool tab, bool clickedOutside) {
    CString text;
    GetWindowText(text);
    if (!m_ended) {
        m_ended = true;
        if (m_owner) m_owner->OnEditEnd(m_startText, text, tab);
    }
    CInPlaceEdit::CloseEdit(tab, clickedOutside);
}
