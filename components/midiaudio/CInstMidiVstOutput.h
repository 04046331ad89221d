#pragma once
// The end of the road back to the host: every message on input 0 goes out as host MIDI. The
// engine makes one for the top module's MIDI output pin.
#include "core/CInst.h"

class CInstMidiVstOutput : public CInst {
public:
    using CInst::CInst;
    ~CInstMidiVstOutput() override;

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
};
