#include "ruby/CTimedEventRefreshRubyEditor.h"

#include "ruby/CInstRubyEdit.h"

CString CTimedEventRefreshRubyEditor::GetKindName() { return CString("RefreshRubyEditor"); }

void CTimedEventRefreshRubyEditor::Execute() {
    if (auto* component = dynamic_cast<CInstRubyEdit*>(GetTarget())) component->RefreshEditorError();
}
