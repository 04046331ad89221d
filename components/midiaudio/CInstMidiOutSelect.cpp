/*
 * Forwards MIDI from input 0 to the engine's output entry that the base class holds at that
 * moment; a negative held entry means none, and the message is dropped.
 */
#include "components/midiaudio/CInstMidiOutSelect.h"

#include "core/IComponentEngine.h"
#include "core/SynthMidiSlots.h"

CInstMidiOutSelect::CInstMidiOutSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstMidiEntrySelect(typeId, synth, parent, x, y, {.indexInput = 1, .heldOutput = 0, .failedOutput = 1}) {}

void CInstMidiOutSelect::L2R_Midi(TriggerId, MidiMessage* message, WORD index) {
    IComponentEngine* synth = GetEngine();
    if (message && synth && index == 0 && GetHeldEntry() >= 0) synth->Midi().SendMidiOut(GetHeldEntry(), *message);
}
