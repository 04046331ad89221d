#pragma once
// The running frame position of the engine's main sound process, in every lane.
#include "stream/CInstStreamFramePosition.h"

class CInstStreamSamplePos : public CInstStreamFramePosition {
public:
    static constexpr std::int16_t kTypeId = 180;
    CInstStreamSamplePos(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
