#pragma once
// Sends a fresh trigger on output 0 every 40 ms while it runs.
#include "core/CInstTickerBase.h"

class CInstTicker40 : public CInstTickerBase<40> {
public:
    static constexpr std::int16_t kTypeId = 181;
    CInstTicker40(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
