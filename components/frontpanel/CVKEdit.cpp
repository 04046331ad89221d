/*
 * Reports text changes and the end of an edit to the owner, then destroys the window and frees the
 * control; OnCreate clears the closing flag for a new window.
 */
#include "components/frontpanel/CVKEdit.h"

CVKEdit::CVKEdit(IVKEditOwner* owner) : m_owner(owner) {}

CVKEdit::~CVKEdit() = default;

int CVKEdit::OnCreate(LPCREATESTRUCT createStruct) {
    if (CInPlaceEdit::OnCreate(createStruct) == -1) return -1;
    m_closing = false;
    return 0;
}

BOOL CVKEdit::OnReflectedChange() {
    if (m_owner) m_owner->OnEditTextChanged();
    return TRUE;
}

void CVKEdit::CloseEdit(bool tab, bool clickedOutside) {
    // Destroying the window takes the focus away, which closes again: that call finds closing set.
    if (m_closing) return;
    CString text;
    GetWindowText(text);
    // Read before the flag is set, so a single call gets as far as the delete below.
    const bool first = !m_ownsItself;
    m_ownsItself = true;
    m_closing = true;
    if (m_owner) m_owner->NotifyEditEnd(m_startText, text, tab, clickedOutside);
    CInPlaceEdit::CloseEdit(tab, clickedOutside);
    if (!first) return;
    if (m_owner) m_owner->EditControlClosed(this);
    delete this;
}
