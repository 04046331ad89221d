#pragma once
// The host transport's playing state as a lane mask: all bits set while it plays.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamIsPlaying : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 1142;
    CInstStreamIsPlaying(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
