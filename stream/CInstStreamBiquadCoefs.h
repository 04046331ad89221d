#pragma once
// Low-pass biquad coefficients a0, a1, a2, b1, b2 from a cutoff (fraction of the Nyquist frequency,
// clamped to [0.01, 0.997]) and a Q, on float streams; recomputed only on every fourth sample.
#include "stream/CInstStreamBase.h"

class CInstStreamBiquadCoefs : public CInstStreamBase {
public:
    CInstStreamBiquadCoefs(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
