#pragma once
// Passes the messages whose first data byte equals input 1, as timed MIDI due at once.
#include "core/CInst.h"

class CInstMidiNoteEqual : public CInst {
public:
    using CInst::CInst;

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
};
