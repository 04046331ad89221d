#include "components/midiaudio/CInstMidiVstInput.h"

#include "core/CSynth.h"
#include "core/CTimedEventMIDI.h"
#include "core/SynthMidiSlots.h"

CInstMidiVstInput::~CInstMidiVstInput() {
    if (CSynth* synth = GetSynth()) synth->Midi().ClearVstMidiInput(this);
}

void CInstMidiVstInput::PostHostMidi(const MidiMessage& message) { PostMidiFromOutput(*this, OutputAt(0), message); }
