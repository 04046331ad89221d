#pragma once
// The MIDI output entries (type 515): their number, names and which of them are free.
#include "components/midiaudio/CInstMidiDeviceList.h"
#include "components/midiaudio/MidiEntryDirection.h"

class CInstMidiOutDevices : public CInstMidiDeviceList<MidiOutputEntries> {
public:
    using CInstMidiDeviceList::CInstMidiDeviceList;
};
