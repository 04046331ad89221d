#pragma once
// Passes the messages of the channel on input 1; SysEx (channel 0) passes only for channel 0.
#include "core/CInst.h"

class CInstMidiChannelFilter : public CInst {
public:
    using CInst::CInst;

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
};
