/*
 * Passes the caller's buffer and length addresses to LoadOrSaveState; without a Ruby target, what
 * they point to stays unchanged.
 */
#include "ruby/CTimedEventRunRubyLoadSave.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRubyLoadSave::GetKindName() { return CString("RunRubyLoadSave"); }

void CTimedEventRunRubyLoadSave::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    ruby->LoadOrSaveState(data, length, load);
}
