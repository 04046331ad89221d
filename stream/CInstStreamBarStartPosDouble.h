#pragma once
// The PPQ position of the current bar's start, as a double stream.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamBarStartPosDouble : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 1154;
    CInstStreamBarStartPosDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
