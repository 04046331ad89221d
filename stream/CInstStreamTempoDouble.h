#pragma once
// The host's tempo in beats per minute, as a double stream.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamTempoDouble : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 1156;
    CInstStreamTempoDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
