#pragma once
// A one-sample delay on float streams: read in the early stage, written in the late one, so it
// can close a feedback loop.
#include "stream/CInstStreamBase.h"

class CInstStreamDelaySample : public CInstStreamBase {
public:
    CInstStreamDelaySample(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
