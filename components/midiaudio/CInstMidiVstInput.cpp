#include "components/midiaudio/CInstMidiVstInput.h"

#include "core/CSynth.h"
#include "core/CTimedEventMIDI.h"

CInstMidiVstInput::~CInstMidiVstInput() {
    if (CSynth* synth = GetSynth()) synth->ClearVstMidiInput(this);
}

void CInstMidiVstInput::PostHostMidi(const MidiMessage& message) { PostMidiFromOutput(*this, OutputAt(0), message); }
