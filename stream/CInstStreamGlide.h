#pragma once
// Moves its output linearly towards the target in0 over in1 samples, re-planned on every sample
// counter multiple of 128 from the output reached so far; snaps to the target once fewer than 2
// samples are left (and at the first hop after a start).
#include "stream/CInstStreamBase.h"

class CInstStreamGlide : public CInstStreamBase {
public:
    CInstStreamGlide(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
