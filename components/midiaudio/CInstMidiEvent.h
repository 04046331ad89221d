#pragma once
// Builds one message from status, channel and data on a trigger of input 4.
#include "core/CInst.h"

class CInstMidiEvent : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
