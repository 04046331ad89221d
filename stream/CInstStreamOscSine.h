#pragma once
// A sine oscillator read from the sine table, on float streams.
#include "stream/CInstStreamBase.h"

class CInstStreamOscSine : public CInstStreamBase {
public:
    CInstStreamOscSine(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
