#include "editor/CLabelEdit.h"

#include "editor/CSchematicWnd.h"

CLabelEdit::CLabelEdit() = default;

CLabelEdit::~CLabelEdit() = default;

int CLabelEdit::OnCreate(LPCREATESTRUCT createStruct) {
    if (CInPlaceEdit::OnCreate(createStruct) == -1) return -1;
    m_closing = false;
    return 0;
}

void CLabelEdit::CloseEdit(bool tab, bool clickedOutside) {
    CString text;
    if (GetSafeHwnd()) GetWindowText(text);
    if (m_closing) return;
    auto* owner = dynamic_cast<CSchematicWnd*>(GetParent());
    m_closing = true;
    CInPlaceEdit::CloseEdit(tab, clickedOutside);
    // The owner may open this box again (Tab chains on): nothing here touches it afterwards.
    if (owner) owner->CommitLabelEdit(text, tab, clickedOutside);
}

void CLabelEdit::Abandon() {
    m_closing = true;
    CInPlaceEdit::CloseEdit(false, false);
}
