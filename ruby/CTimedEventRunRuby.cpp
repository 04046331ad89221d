/*
 * Stores the input's value before the code runs, so that the run can read it; collected outputs
 * are stored only when an input was given.
 */
#include "ruby/CTimedEventRunRuby.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRuby::GetKindName() { return CString("RunRuby"); }

void CTimedEventRunRuby::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    if (inputIndex >= 0) ruby->SetInputValue(inputIndex, inputValue);
    ruby->CompileRubyCode(runInit, systemModule);
    if (inputIndex >= 0) ruby->StoreCollectedOutputs();
}
