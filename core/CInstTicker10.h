#pragma once
// Sends a fresh trigger on output 0 every 10 ms while it runs.
#include "core/CInstTickerBase.h"

class CInstTicker10 : public CInstTickerBase<10> {
public:
    static constexpr std::int16_t kTypeId = 460;
    CInstTicker10(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
