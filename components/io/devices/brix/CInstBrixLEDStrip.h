#pragma once
// The board's LED strip module: a trigger on input 6 sends inputs 1 to 5 (three bytes, a word and a
// byte) to the strip. Type 1089.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixLEDStrip : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1089;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 13; }
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Only a trigger sends: nothing is re-sent on binding.
    void OnAttached() override {}
};
