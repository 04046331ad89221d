#include "core/CTimedEventMIDI.h"

#include <memory>

#include "core/CSynth.h"
#include "core/ComponentEnvironment.h"

CTimedEventMIDI::CTimedEventMIDI(CInst* target) : CTimedEventBase(target, 0.0) {}

std::int32_t CTimedEventMIDI::GetKind() { return kKind; }
CString CTimedEventMIDI::GetKindName() { return CString("MIDI"); }
MidiMessage* CTimedEventMIDI::GetMidiMessage() { return &message; }

void PostMidiFromOutput(CInst& source, CConnectorOut* output, const MidiMessage& message) {
    CSynth* synth = source.GetSynth();
    if (!synth || !output) return;
    auto event = std::make_unique<CTimedEventMIDI>(&source);
    event->message.CopyFrom(message);
    event->time = synth->GetEventTime();
    event->output = output;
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
