#include "components/midiaudio/CInstMidiVstOutput.h"

#include "core/ComponentEnvironment.h"
#include "core/SynthMidiSlots.h"

CInstMidiVstOutput::~CInstMidiVstOutput() {
    if (CSynth* synth = GetSynth()) SynthMidi(*synth).ClearVstMidiOutput(this);
}

void CInstMidiVstOutput::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (CSynth* synth = GetSynth(); synth && message) SynthMidi(*synth).SendMidiToHost(*message);
}
