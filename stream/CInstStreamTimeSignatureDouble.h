#pragma once
// The host's time signature as double streams: the numerator on output 0, the denominator on 1.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamTimeSignatureDouble : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 1155;
    CInstStreamTimeSignatureDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
