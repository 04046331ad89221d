#pragma once
// A trigger on input 1 asks the engine for the rate on input 0, held to 1000 to 192000 Hz; output 0
// passes the trigger on when the engine refused the rate or it had to be held. The current rate
// asks nothing.
#include "core/CInst.h"

class CInstSetSampleRate final : public CInst {
public:
    static constexpr std::int32_t kLowestRate = 1000;
    static constexpr std::int32_t kHighestRate = 192000;

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
