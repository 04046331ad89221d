#pragma once
// The running frame position of the engine's main sound process as a double stream: the same
// float, widened.
#include "stream/CInstStreamFramePosition.h"

class CInstStreamSamplePosDouble : public CInstStreamFramePosition {
public:
    static constexpr std::int16_t kTypeId = 1152;
    CInstStreamSamplePosDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
