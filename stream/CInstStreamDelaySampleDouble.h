#pragma once
// A one-sample delay on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamDelaySampleDouble : public CInstStreamBase {
public:
    CInstStreamDelaySampleDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
