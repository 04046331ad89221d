#include "components/midiaudio/CInstMidiVstOutput.h"

#include "core/CSynth.h"
#include "core/SynthMidiSlots.h"

CInstMidiVstOutput::~CInstMidiVstOutput() {
    if (CSynth* synth = GetSynth()) synth->Midi().ClearVstMidiOutput(this);
}

void CInstMidiVstOutput::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (CSynth* synth = GetSynth(); synth && message) synth->Midi().SendMidiToHost(*message);
}
