/*
 * Asks the target component to refresh its editors' error line; any other target, or none, is
 * passed over.
 */
#include "ruby/CTimedEventRefreshRubyEditor.h"

#include "ruby/CInstRubyEdit.h"

CString CTimedEventRefreshRubyEditor::GetKindName() { return CString("RunRuby"); }

void CTimedEventRefreshRubyEditor::Execute() {
    if (auto* component = dynamic_cast<CInstRubyEdit*>(GetTarget())) component->RefreshEditorError();
}
