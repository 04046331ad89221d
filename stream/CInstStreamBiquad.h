#pragma once
// A direct-form-II biquad section on float streams: in0 the signal, in1 to in5 the coefficients
// a0, a1, a2, b1, b2 (the feedback pair subtracted).
#include "stream/CInstStreamBase.h"

class CInstStreamBiquad : public CInstStreamBase {
public:
    CInstStreamBiquad(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
