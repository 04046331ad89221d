#pragma once
// The host's tempo in beats per minute, in every lane.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamTempo : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 470;
    CInstStreamTempo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
