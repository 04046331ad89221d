#pragma once
// The board's seven-segment display module: shows input 1's value, input 2 setting its flag (a
// point). Type 1079.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrix7SegLED : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1079;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 0; }
    void L2R_TriggerId(TriggerId id, WORD index) override;
};
