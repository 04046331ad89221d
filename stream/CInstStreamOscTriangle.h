#pragma once
// A band-limited triangle oscillator on float streams.
#include "stream/CInstStreamBase.h"

class CInstStreamOscTriangle : public CInstStreamBase {
public:
    CInstStreamOscTriangle(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
