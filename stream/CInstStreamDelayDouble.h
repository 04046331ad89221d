#pragma once
// The delay line of CInstStreamDelay on double streams (32-byte frames).
#include "stream/CInstStreamDelay.h"

class CInstStreamDelayDouble : public CInstStreamDelay {
public:
    CInstStreamDelayDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
