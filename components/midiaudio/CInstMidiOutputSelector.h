#pragma once
// The MIDI output tick list (type 330): MIDI arriving on input 0 goes to every ticked output
// entry, in entry order. Its rows are drawn mirrored, texts to the right.
#include <cstdint>

#include "components/midiaudio/CInstMidiTickList.h"
#include "components/midiaudio/MidiEntryDirection.h"

class CInstMidiOutputSelector : public CInstMidiTickList<MidiOutputEntries> {
public:
    CInstMidiOutputSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
};
