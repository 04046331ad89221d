#include "core/CTimedEventMIDI.h"

#include "core/ComponentEnvironment.h"

CTimedEventMIDI::CTimedEventMIDI(CInst* target) : CTimedEventBase(target, 0.0) {}

std::int32_t CTimedEventMIDI::GetKind() { return kKind; }
CString CTimedEventMIDI::GetKindName() { return CString("MIDI"); }
MidiMessage* CTimedEventMIDI::GetMidiMessage() { return &message; }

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
