#include "ruby/CTimedEventValue.h"

#include <memory>

#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/ComponentEnvironment.h"
#include "core/ConnectorTypeIds.h"
#include "ruby/CTimedEventRunRubySetOutValue.h"
#include "ruby/CTimedEventTrigger.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CTimedEventValue::~CTimedEventValue() {
    // Off the interpreter thread no interpreter keeps anything under the id.
    if (!m_pendingDropDue || !IsOnRubyThread()) return;
    if (IRubyEditComponent* ruby = AsRubyEdit(target)) ruby->ReleasePendingOutput(pendingId);
}

CString CTimedEventValue::GetKindName() { return CString("Value"); }

MidiMessage* CTimedEventValue::GetMidiMessage() { return rubyMidi ? &*rubyMidi : nullptr; }

void CTimedEventValue::Execute() {
    if (!output) {
        CTimedEventBase::Execute();
        // The drop changes an interpreter object, so it waits for the event's deletion, which
        // the engine's release hands to the interpreter thread.
        m_pendingDropDue = pendingId != 0 && target != nullptr;
        return;
    }
    CInst* const owner = output->GetOwner();
    if (output->GetType() == connector_types::kValue) {
        // The owner's @outs holds the value before any receiver reads it.
        if (IRubyEditComponent* ruby = AsRubyEdit(owner)) {
            auto store = std::make_unique<CTimedEventRunRubySetOutValue>(owner);
            store->outputIndex = outputIndex;
            store->pendingId = pendingId;
            store->value = value;
            ruby->PostEvent(std::move(store));
        }
        CTimedEventBase::Execute();
        return;
    }
    auto trigger = std::make_unique<CTimedEventTrigger>();
    trigger->time = time;
    trigger->output = output;
    trigger->value = value;
    trigger->pendingId = pendingId;
    trigger->deleteOnRubyThread = true;
    if (CSynth* synth = owner->GetSynth()) {
        SynthPostGuiTimedEvent(*synth, std::move(trigger));
    } else {
        GetRubyInterpreterHost().ReleaseEvent(std::move(trigger), false);
    }
}

