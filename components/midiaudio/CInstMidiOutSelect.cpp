#include "components/midiaudio/CInstMidiOutSelect.h"

#include "core/ComponentEnvironment.h"
#include "core/SynthMidiSlots.h"

CInstMidiOutSelect::CInstMidiOutSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstMidiEntrySelect(typeId, synth, parent, x, y, {.indexInput = 1, .heldOutput = 0, .failedOutput = 1}) {}

void CInstMidiOutSelect::L2R_Midi(TriggerId, MidiMessage* message, WORD index) {
    CSynth* synth = GetSynth();
    if (message && synth && index == 0 && GetHeldEntry() >= 0) SynthMidi(*synth).SendMidiOut(GetHeldEntry(), *message);
}
