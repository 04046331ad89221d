/*
 * Fires by the first destination set: an output, else an input, else the target's T_Event.
 */
#include "ruby/CTimedEventTrigger.h"

#include <memory>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "ruby/CTimedEventRunRubySetOutValue.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CTimedEventTrigger::~CTimedEventTrigger() {
    // Id 0 means no value is kept; off the interpreter thread the kept value must not be touched.
    if (pendingId == 0 || !IsOnRubyThread()) return;
    ReleasePendingOutputOf(target, pendingId);
}

CString CTimedEventTrigger::GetKindName() { return CString("Trigger"); }

void CTimedEventTrigger::Execute() {
    if (output) {
        CInst* const owner = output->GetOwner();
        if (IRubyEditComponent* ruby = AsRubyEdit(owner)) {
            auto store = std::make_unique<CTimedEventRunRubySetOutValue>(owner);
            store->outputIndex = output->GetIndex();
            // The store event releases this id once it has stored the value.
            store->pendingId = pendingId;
            store->value = value;
            ruby->PostEvent(std::move(store));
        }
        // Sent after the store was posted, because a receiver may read the output's value in
        // response.
        output->Send(owner->NextTriggerId());
    } else if (input) {
        CInst* const owner = input->GetOwner();
        // The input is triggered through its owner, under a fresh trigger id.
        owner->L2R_TriggerId(owner->NextTriggerId(), static_cast<WORD>(input->GetIndex()));
    } else if (target) {
        target->T_Event(this, static_cast<WORD>(index));
    }
}
