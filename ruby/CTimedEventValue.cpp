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
    if (pendingId == 0 || m_pendingHandedOn || !IsOnRubyThread()) return;
    ReleasePendingOutputOf(target, pendingId);
}

CString CTimedEventValue::GetKindName() { return CString("Value"); }

MidiMessage* CTimedEventValue::GetMidiMessage() { return rubyMidi ? &*rubyMidi : nullptr; }

void CTimedEventValue::Execute() {
    if (!output) {
        // The pending id is dropped when the event is deleted: that changes an interpreter object,
        // and the engine's release hands the event to the interpreter thread.
        CTimedEventBase::Execute();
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
    auto trigger = std::make_unique<CTimedEventTrigger>(target);
    m_pendingHandedOn = true;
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

