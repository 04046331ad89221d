#pragma once
// Monophonic note tracking: the last pressed of the held notes is the current note. Outputs: the
// current note, the number of held notes and the note's frequency relative to half the rate.
#include <vector>

#include "core/CInst.h"

class CInstMidiMono : public CInst {
public:
    using CInst::CInst;

    bool TriggersOnLinkChange(WORD index) override;
    bool WantsMidiOnGuiThread(MidiMessage* message, WORD index) override;
    void ReceiveMidi(MidiMessage* message, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    float RelativeFrequency();
    void SendAll();

    std::int32_t m_note = 0;
    std::vector<BYTE> m_held;  // in press order
};
