#pragma once
// The MIDI input tick list (type 144): the messages of every ticked input entry leave on output 0
// as timed MIDI. The schematic window's Enter key gives it the PC keyboard, entry 0.
#include "components/midiaudio/CInstMidiTickList.h"
#include "components/midiaudio/MidiEntryDirection.h"

class CInstMidiInputSelector : public CInstMidiTickList<MidiInputEntries> {
public:
    using CInstMidiTickList::CInstMidiTickList;

    // On the device layer's thread (the PC keyboard's on the GUI thread): only a copy is posted.
    void OnMidiMessage(MidiMessage* message) override;
};
