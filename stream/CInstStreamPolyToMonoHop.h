#pragma once
// The sum of all voices, collected only on every d-th sample and held in between (type 1165: in
// every lane; 1176: packed). Input 1 gives the hop length n; d is the power of two at or above
// n (2 for n = 1, 1 for n below 1, at most 4096). The voices run at every sample.
#include "stream/CInstStreamPolyToMonoBase.h"

class CInstStreamPolyToMonoHop : public CInstStreamPolyToMonoBase {
public:
    CInstStreamPolyToMonoHop(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;

    // d - 1: the code collects when the sample counter AND this is 0.
    std::int32_t GetHopMask() const { return m_hopMask; }
    static std::int32_t HopMaskFor(std::int32_t length);

private:
    std::int32_t m_hopMask = 0;
};
