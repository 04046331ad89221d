/*
 * Calls the named method with the first argCount of the eight argument slots; without a Ruby
 * target, a requested result is reset to its default.
 */
#include "ruby/CTimedEventRunRubyMethod.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRubyMethod::GetKindName() { return CString("RunRubyMethod-") + methodName; }

void CTimedEventRunRubyMethod::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    if (IRubyEditComponent* ruby = AsRubyEdit(GetTarget())) {
        ruby->CallMethod(result, methodName, argCount, args.data());
    } else if (result) {
        *result = RubyEventArg{};
    }
}
