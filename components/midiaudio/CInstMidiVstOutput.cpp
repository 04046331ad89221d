#include "components/midiaudio/CInstMidiVstOutput.h"

#include "core/CSynth.h"

CInstMidiVstOutput::~CInstMidiVstOutput() {
    if (CSynth* synth = GetSynth()) synth->ClearVstMidiOutput(this);
}

void CInstMidiVstOutput::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (CSynth* synth = GetSynth(); synth && message) synth->SendMidiToHost(*message);
}
