#pragma once
// A band-limited triangle oscillator on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamOscTriangleDouble : public CInstStreamBase {
public:
    CInstStreamOscTriangleDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
