/*
 * Tells the shared entry holder which pins to use and posts each message it receives from output
 * 0; a null message is ignored.
 */
#include "components/midiaudio/CInstMidiInSelect.h"

#include "core/CTimedEventMIDI.h"

CInstMidiInSelect::CInstMidiInSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstMidiEntrySelect(typeId, synth, parent, x, y, {.indexInput = 0, .heldOutput = 1, .failedOutput = 2}) {}

void CInstMidiInSelect::OnMidiMessage(MidiMessage* message) {
    if (message) PostMidiFromOutput(*this, OutputAt(0), *message);
}
