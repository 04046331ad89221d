#pragma once
// The sample counter of CInstStreamCounter on double streams.
#include "stream/CInstStreamCounter.h"

class CInstStreamCounterDouble : public CInstStreamCounter {
public:
    CInstStreamCounterDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
