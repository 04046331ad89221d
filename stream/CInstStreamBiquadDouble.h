#pragma once
// A direct-form-II biquad section on double streams (inputs as the float form).
#include "stream/CInstStreamBase.h"

class CInstStreamBiquadDouble : public CInstStreamBase {
public:
    CInstStreamBiquadDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
