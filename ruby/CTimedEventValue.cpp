#include "ruby/CTimedEventValue.h"

#include <memory>

#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/ConnectorTypeIds.h"
#include "core/FixedBlockPool.h"
#include "core/IComponentEngine.h"
#include "ruby/CTimedEventRunRubySetOutValue.h"
#include "ruby/CTimedEventTrigger.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

namespace {

// Events in flight at once: one a block per stream component, and what Ruby code sends.
constexpr std::size_t kPooledEvents = 1024;

// Never destroyed: events may still be freed by threads that outlive the exit handlers.
FixedBlockPool& EventStorage() {
    static FixedBlockPool& pool = *new FixedBlockPool(sizeof(CTimedEventValue), kPooledEvents);
    return pool;
}

}  // namespace

void* CTimedEventValue::operator new(std::size_t size) {
    // A derived event is larger than the pool's blocks.
    if (size <= EventStorage().GetBlockSize())
        if (void* block = EventStorage().Take()) return block;
    return ::operator new(size);
}

void CTimedEventValue::operator delete(void* event, std::size_t) noexcept {
    if (event && !EventStorage().Give(event)) ::operator delete(event);
}

void CTimedEventValue::ReserveStorage() { EventStorage(); }

CTimedEventValue::~CTimedEventValue() {
    // Off the interpreter thread no interpreter keeps anything under the id.
    if (pendingId == 0 || m_pendingHandedOn || !IsOnRubyThread()) return;
    ReleasePendingOutputOf(target, pendingId);
}

CString CTimedEventValue::GetKindName() { return CString("Value"); }

MidiMessage* CTimedEventValue::GetMidiMessage() { return rubyMidi ? &*rubyMidi : nullptr; }

bool CTimedEventValue::ReadFrameSamples(const float*& samples, std::int32_t& count) const {
    if (streamFrame) {
        samples = streamFrame.Samples();
        count = streamFrame.Count();
        return true;
    }
    if (!rubyFrame) return false;
    samples = rubyFrame->data();
    count = static_cast<std::int32_t>(rubyFrame->size());
    return true;
}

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
            store->frame = streamFrame;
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
    if (IComponentEngine* synth = owner->GetEngine()) {
        synth->PostGuiTimedEvent(std::move(trigger));
    } else {
        GetRubyInterpreterHost().ReleaseEvent(std::move(trigger), false);
    }
}

