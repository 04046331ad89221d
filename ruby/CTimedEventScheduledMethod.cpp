/*
 * Once due, copies the call into a new event and posts it through the target's Ruby component.
 */
#include "ruby/CTimedEventScheduledMethod.h"

#include <memory>

#include "ruby/CTimedEventRunRubyScheduledMethod.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CTimedEventScheduledMethod::~CTimedEventScheduledMethod() {
    // Dropping the Array changes an interpreter object, so other threads leave it alone; a
    // negative id means none was kept.
    if (pendingId < 0 || !IsOnRubyThread()) return;
    ReleasePendingOutputOf(target, pendingId);
}

CString CTimedEventScheduledMethod::GetKindName() { return CString("ScheduleMethod"); }

void CTimedEventScheduledMethod::Execute() {
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    auto call = std::make_unique<CTimedEventRunRubyScheduledMethod>(GetTarget());
    call->methodName = methodName;
    call->arguments = arguments;
    call->pendingId = pendingId;
    ruby->PostEvent(std::move(call));
}
