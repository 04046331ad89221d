#pragma once
// Every short message taken apart: status, channel, data1 and data2, each output fired in order.
// System messages give their full status byte and channel 0.
#include "core/CInst.h"

class CInstMidiToInt : public CInst {
public:
    using CInst::CInst;

    bool WantsMidiOnGuiThread(MidiMessage* message, WORD index) override;
    void ReceiveMidi(MidiMessage* message, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    std::int16_t m_values[4] = {0, 0, 0, 0};  // status, channel, data1, data2
};
