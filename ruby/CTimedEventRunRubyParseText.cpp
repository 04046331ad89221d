/*
 * Hands the text and the caller's line results to the target's ParseText; without a Ruby target,
 * the results stay untouched.
 */
#include "ruby/CTimedEventRunRubyParseText.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRubyParseText::GetKindName() { return CString("RunRubyParseText"); }

void CTimedEventRunRubyParseText::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    ruby->ParseText(text, lines);
}
