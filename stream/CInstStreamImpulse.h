#pragma once
// One sample of 1.0 after each initialisation of the section or voice, then 0.
#include "stream/CInstStreamBase.h"

class CInstStreamImpulse : public CInstStreamBase {
public:
    CInstStreamImpulse(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
