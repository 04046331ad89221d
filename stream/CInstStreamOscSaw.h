#pragma once
// A band-limited sawtooth oscillator on float streams. Records of the old ids 72, 157 and 196
// load as this type and are saved under 27.
#include "stream/CInstStreamBase.h"

class CInstStreamOscSaw : public CInstStreamBase {
public:
    CInstStreamOscSaw(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
