#pragma once
// One controller's value: output 0 fires when the value changes, output 1 on every message of that
// controller. The controller number comes from input 1.
#include "core/CInst.h"

class CInstMidiCC : public CInst {
public:
    CInstMidiCC(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    bool WantsMidiOnGuiThread(MidiMessage* message, WORD index) override;
    void ReceiveMidi(MidiMessage* message, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    bool Acts(const MidiMessage& message) const;

    std::int32_t m_controller = 0;
    std::int32_t m_value = 0;
};
