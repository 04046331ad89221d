#pragma once
// Sends a fresh trigger on output 0 every 25 ms while it runs.
#include "core/CInstTickerBase.h"

class CInstTicker25 : public CInstTickerBase<25> {
public:
    static constexpr std::int16_t kTypeId = 459;
    CInstTicker25(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
