/*
 * Posts each host message on output 0, and leaves the engine's input slot before it is destroyed.
 */
#include "components/midiaudio/CInstMidiVstInput.h"

#include "core/CTimedEventMIDI.h"
#include "core/IComponentEngine.h"
#include "core/SynthMidiSlots.h"

CInstMidiVstInput::~CInstMidiVstInput() {
    if (IComponentEngine* synth = GetEngine()) synth->Midi().ClearVstMidiInput(this);
}

void CInstMidiVstInput::PostHostMidi(const MidiMessage& message) { PostMidiFromOutput(*this, OutputAt(0), message); }
