/*
 * Hands incoming MIDI to the engine for the host, ignores null messages, and leaves the engine's
 * output slot when destroyed.
 */
#include "components/midiaudio/CInstMidiVstOutput.h"

#include "core/IComponentEngine.h"
#include "core/SynthMidiSlots.h"

CInstMidiVstOutput::~CInstMidiVstOutput() {
    if (IComponentEngine* synth = GetEngine()) synth->Midi().ClearVstMidiOutput(this);
}

void CInstMidiVstOutput::L2R_Midi(TriggerId, MidiMessage* message, WORD) {
    if (IComponentEngine* synth = GetEngine(); synth && message) synth->Midi().SendMidiToHost(*message);
}
