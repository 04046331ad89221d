#pragma once
// The board's 8 x 8 LED matrix module: a trigger on input 3 shows input 2's text in input 1's mode
// (1 one character, 2 sixteen hexadecimal digits as the eight rows, otherwise scrolling text). Type 1081.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrix8x8LED : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1081;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 3; }
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Only a trigger shows a text: nothing is re-sent on binding.
    void OnAttached() override {}
};
