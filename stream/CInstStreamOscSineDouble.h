#pragma once
// A sine oscillator read from the double sine table, on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamOscSineDouble : public CInstStreamBase {
public:
    CInstStreamOscSineDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
