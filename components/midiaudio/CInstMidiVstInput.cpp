#include "components/midiaudio/CInstMidiVstInput.h"

#include "core/CTimedEventMIDI.h"
#include "core/ComponentEnvironment.h"
#include "core/SynthMidiSlots.h"

CInstMidiVstInput::~CInstMidiVstInput() {
    if (CSynth* synth = GetSynth()) SynthMidi(*synth).ClearVstMidiInput(this);
}

void CInstMidiVstInput::PostHostMidi(const MidiMessage& message) { PostMidiFromOutput(*this, OutputAt(0), message); }
