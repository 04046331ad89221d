#pragma once
// Channel pressure as an int: output 0 fires only when the pressure changes.
#include "core/CInst.h"

class CInstMidiAftertouch : public CInst {
public:
    using CInst::CInst;

    bool WantsMidiOnGuiThread(MidiMessage* message, WORD index) override;
    void ReceiveMidi(MidiMessage* message, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    std::int32_t m_value = 0;
};
