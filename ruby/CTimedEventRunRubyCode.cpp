/*
 * Evaluates the text unless it is empty, then clears a raised error so that it does not linger in
 * the interpreter's error state.
 */
#include "ruby/CTimedEventRunRubyCode.h"

#include <ruby.h>

#include "ruby/EvalRubyText.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRubyCode::GetKindName() { return CString("RunRubyCode"); }

void CTimedEventRunRubyCode::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    if (codeText.IsEmpty()) return;
    if (EvalRubyText(codeText) != 0) rb_set_errinfo(Qnil);
}
