/*
 * Hands the View input's index and name to the target's RunDraw; a target that is no Ruby
 * component draws nothing.
 */
#include "ruby/CTimedEventRunRubyDraw.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRubyDraw::GetKindName() { return CString("RunRubyDraw"); }

void CTimedEventRunRubyDraw::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    ruby->RunDraw(viewInputIndex, viewInputName);
}
