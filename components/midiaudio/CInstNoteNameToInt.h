#pragma once
// A note name such as "C4", "D#4" or "Eb4" as a MIDI note number (C4 is 60). Passes each
// trigger id on once.
#include "core/CInst.h"

class CInstNoteNameToInt : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void OnInputLinksChanged(WORD index) override;

    // Letter, then "#", "b" or an octave digit 0 to 8, then an octave digit; anything else adds
    // nothing, so "C-1" is 24 and "C9" is 0.
    static std::int32_t ParseNoteName(const CString& text);

private:
    static constexpr TriggerId kNeverComputed = static_cast<TriggerId>(-2);

    void Compute(TriggerId id);

    std::int32_t m_value = 0;
    TriggerId m_lastId = kNeverComputed;
};
