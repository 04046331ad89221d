/*
 * Keeps MIDI events in pooled memory, posts copies of messages through a component's output and
 * reads the message back out of an event. Allocation and release both ask the pool first and fall
 * back to the system heap.
 */
#include "core/CTimedEventMIDI.h"

#include <memory>

#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/FixedBlockPool.h"

namespace {

// Never destroyed: events may still be freed by threads that outlive the exit handlers.
FixedBlockPool& EventStorage() {
    // Built once, by the first caller on whichever thread.
    static FixedBlockPool& pool = *new FixedBlockPool(sizeof(CTimedEventMIDI), CTimedEventQueue::kEventLimit + 1);
    return pool;
}

}  // namespace

CTimedEventMIDI::CTimedEventMIDI(CInst* target) : CTimedEventBase(target, 0.0) {}

void* CTimedEventMIDI::operator new(std::size_t size) {
    // A derived event is larger than the pool's blocks.
    if (size <= EventStorage().GetBlockSize())
        if (void* block = EventStorage().Take()) return block;
    // Reached for an oversized event or when the pool has no block left.
    return ::operator new(size);
}

void CTimedEventMIDI::operator delete(void* event, std::size_t) noexcept {
    // Give answers false for a block that is not the pool's, which then goes back to the system.
    if (event && !EventStorage().Give(event)) ::operator delete(event);
}

void CTimedEventMIDI::ReserveStorage() { EventStorage(); }

std::int32_t CTimedEventMIDI::GetKind() { return kKind; }
CString CTimedEventMIDI::GetKindName() { return CString("MIDI"); }
MidiMessage* CTimedEventMIDI::GetMidiMessage() { return &message; }

void PostMidiFromOutput(CInst& source, CConnectorOut* output, const MidiMessage& message) {
    CSynth* synth = source.GetSynth();
    if (!synth || !output) return;
    // The source is the target too, so cancelling its events finds this one.
    auto event = std::make_unique<CTimedEventMIDI>(&source);
    event->message.CopyFrom(message);
    event->time = synth->GetEventTime();
    event->output = output;
    // The queue owns the event from here, so its fields are filled first.
    synth->PostTimedEvent(std::move(event));
}

MidiMessage* GetTimedEventMidi(CTimedEventBase& event, TimedEventMidiKind& kind) {
    MidiMessage* message = event.GetMidiMessage();
    if (!message) {
        kind = TimedEventMidiKind::None;
    } else {
        kind = event.GetKind() == CTimedEventMIDI::kKind ? TimedEventMidiKind::MidiEvent
                                                          : TimedEventMidiKind::RubyMidiValue;
    }
    return message;
}
