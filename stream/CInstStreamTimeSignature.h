#pragma once
// The host's time signature: the numerator on output 0, the denominator on output 1.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamTimeSignature : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 469;
    CInstStreamTimeSignature(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
