#include "components/midiaudio/CInstMidiVstInput.h"

#include <memory>

#include "core/CSynth.h"
#include "core/CTimedEventMIDI.h"

CInstMidiVstInput::~CInstMidiVstInput() {
    if (CSynth* synth = GetSynth()) synth->ClearVstMidiInput(this);
}

void CInstMidiVstInput::PostHostMidi(const MidiMessage& message) {
    CSynth* synth = GetSynth();
    CConnectorOut* output = OutputAt(0);
    if (!synth || !output) return;
    auto event = std::make_unique<CTimedEventMIDI>(this);
    event->message.CopyFrom(message);
    event->time = synth->GetEventTime();
    event->output = output;
    synth->PostTimedEvent(std::move(event));
}
