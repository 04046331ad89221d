#pragma once
// The real MIDI message and MIDI event, and a stand-in for the Ruby bridge's value event: rubyMidi
// plays a Ruby value that is a data object of class "Midi".
// PENDING(Ruby bridge): the bridge's own value event replaces the stand-in.
#include <optional>

#include "core/CTimedEventMIDI.h"
#include "platform/MidiMessage.h"

class CTimedEventValue : public CTimedEventBase {
public:
    explicit CTimedEventValue(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return 21; }
    CString GetKindName() override { return CString("Value"); }
    MidiMessage* GetMidiMessage() override { return rubyMidi ? &*rubyMidi : nullptr; }

    std::optional<MidiMessage> rubyMidi;
};
