#pragma once
// The PPQ position of the current bar's start.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamBarStartPos : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 468;
    CInstStreamBarStartPos(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
