#pragma once
// The wave read (type 532) only on samples whose counter is a multiple of 2^h, h the Int input 2
// clamped to 0..12; the outputs hold in between. The hop is read on the trigger or relink of
// input 0 or 2 (every sample until then).
#include <cstdint>

#include "stream/CInstStreamMemAccess.h"

class CInstStreamWaveReadHop : public CInstStreamMemAccess {
public:
    CInstStreamWaveReadHop(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;

    std::int32_t GetHopMask() const { return m_hopMask; }

private:
    void Update(TriggerId id, WORD index);

    std::int32_t m_hopMask = 0;
};
