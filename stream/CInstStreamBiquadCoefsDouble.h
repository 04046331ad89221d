#pragma once
// Low-pass biquad coefficients on double streams, as the float form with exact divisions.
#include "stream/CInstStreamBase.h"

class CInstStreamBiquadCoefsDouble : public CInstStreamBase {
public:
    CInstStreamBiquadCoefsDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
