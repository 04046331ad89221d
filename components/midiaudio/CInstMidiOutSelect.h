#pragma once
// One MIDI output entry by its number on input 1 (type 513): MIDI arriving on input 0 goes to it;
// output 0 the held entry, output 1 fires when the entry cannot be held.
#include "components/midiaudio/CInstMidiEntrySelect.h"
#include "components/midiaudio/MidiEntryDirection.h"

class CInstMidiOutSelect : public CInstMidiEntrySelect<MidiOutputEntries> {
public:
    CInstMidiOutSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
};
