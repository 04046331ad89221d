/*
 * Calls the scheduled method, then releases the Array, which had to survive garbage collection
 * until the call was over; a negative id means none is kept.
 */
#include "ruby/CTimedEventRunRubyScheduledMethod.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRubyScheduledMethod::GetKindName() { return CString("RunRubyScheduledMethod-") + methodName; }

void CTimedEventRunRubyScheduledMethod::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    ruby->CallScheduledMethod(methodName, arguments);
    if (pendingId >= 0) ruby->ReleasePendingOutput(pendingId);
}
