/*
 * Refills a streamed Frame, then stores either the given value or the one kept under the pending
 * id.
 */
#include "ruby/CTimedEventRunRubySetOutValue.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRunRubySetOutValue::GetKindName() { return CString("SetOutValue"); }

void CTimedEventRunRubySetOutValue::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    if (frame) value = frame.RefillFrame();
    const RubyValue stored = takePending ? ruby->GetPendingOutput(pendingId) : value;
    ruby->SetOutputValue(outputIndex, stored);
    // Released after the store, since the id keeps the value alive until then.
    ruby->ReleasePendingOutput(pendingId);
}
