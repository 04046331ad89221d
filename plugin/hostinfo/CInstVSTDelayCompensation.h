#pragma once
// States the plug-in's latency in samples; the plug-in reports it to the host as its initial
// delay at start-up and whenever the value changes.
#include <cstdint>

#include "core/CInst.h"

class CInstVSTDelayCompensation : public CInst {
public:
    static constexpr std::int16_t kTypeId = 453;
    using CInst::CInst;

    // Until a value has arrived on input 0, every call pulls it afresh.
    std::int32_t GetDelay();
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    std::int32_t m_delay = 0;
    BYTE m_delayReceived = 0;
};
