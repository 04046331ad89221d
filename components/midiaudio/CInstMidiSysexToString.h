#pragma once
// A SysEx block as hexadecimal text, framing bytes included; output 1 fires for each block.
#include "core/CInst.h"

class CInstMidiSysexToString : public CInst {
public:
    using CInst::CInst;

    bool WantsMidiOnGuiThread(MidiMessage* message, WORD index) override;
    void ReceiveMidi(MidiMessage* message, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    CString m_text;
};
