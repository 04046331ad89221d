/*
 * Shows the box through the component's view; without a component nothing appears.
 */
#include "ruby/CTimedEventMessageBox.h"

#include "ruby/CInstRubyEdit.h"

CString CTimedEventMessageBox::GetKindName() { return CString("MessageBox"); }

void CTimedEventMessageBox::Execute() {
    if (component) component->GetView().ShowMessageBox(id, text, caption, style);
}
