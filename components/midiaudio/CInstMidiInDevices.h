#pragma once
// The MIDI input entries (type 514): their number, names and which of them are free.
#include "components/midiaudio/CInstMidiDeviceList.h"
#include "components/midiaudio/MidiEntryDirection.h"

class CInstMidiInDevices : public CInstMidiDeviceList<MidiInputEntries> {
public:
    using CInstMidiDeviceList::CInstMidiDeviceList;
};
