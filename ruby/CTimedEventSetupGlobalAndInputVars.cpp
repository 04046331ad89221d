/*
 * Sets up the globals first and the input variables second, on the interpreter thread; a target
 * that is no Ruby component is skipped.
 */
#include "ruby/CTimedEventSetupGlobalAndInputVars.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventSetupGlobalAndInputVars::GetKindName() { return CString("SetupGlobalAndInputVars"); }

void CTimedEventSetupGlobalAndInputVars::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    ruby->SetupGlobalVariables();
    ruby->SetupInputVariables();
}
