#pragma once
// A band-limited sawtooth oscillator on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamOscSawDouble : public CInstStreamBase {
public:
    CInstStreamOscSawDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
