#pragma once
// A random integer 0 .. 32767 on each new trigger id, from the C run time's sequence on a state of
// the component's own; seed 0 seeds from the clock.
#include <cstdint>

#include "core/CInst.h"

class CInstFloatRand final : public CInst {
public:
    CInstFloatRand(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    std::uint32_t m_state = 1;
    TriggerId m_lastId = static_cast<TriggerId>(-1);
    std::int32_t m_value;
};
