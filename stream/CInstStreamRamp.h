#pragma once
// A phase ramp from 0 towards 1 by in0 / 2 per sample, falling back by 1 once it reaches 1; a
// rising edge on in1 restarts it at 0 on that sample.
#include "stream/CInstStreamBase.h"

class CInstStreamRamp : public CInstStreamBase {
public:
    CInstStreamRamp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
