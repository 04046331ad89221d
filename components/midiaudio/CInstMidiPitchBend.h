#pragma once
// Pitch bend as an int, 0 to 16383 with 8192 in the centre: output 0 fires only on a change.
#include "core/CInst.h"

class CInstMidiPitchBend : public CInst {
public:
    using CInst::CInst;

    bool WantsMidiOnGuiThread(MidiMessage* message, WORD index) override;
    void ReceiveMidi(MidiMessage* message, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    // Unlinked it reads 0, linked the centre; neither sends.
    void OnInputLinksChanged(WORD index) override;

private:
    std::int32_t m_value = 8192;
};
