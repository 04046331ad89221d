#pragma once
// One MIDI input entry by its number on input 0 (type 512): its messages leave on output 0 as
// timed MIDI; output 1 the held entry, output 2 fires when the entry cannot be held.
#include "components/midiaudio/CInstMidiEntrySelect.h"
#include "components/midiaudio/MidiEntryDirection.h"

class CInstMidiInSelect : public CInstMidiEntrySelect<MidiInputEntries> {
public:
    CInstMidiInSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    // On the device layer's thread (the PC keyboard's on the GUI thread): only a copy is posted.
    void OnMidiMessage(MidiMessage* message) override;
};
