#pragma once
// Per lane in1 where the boolean stream in2 is true, in0 elsewhere, on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamSelectDouble : public CInstStreamBase {
public:
    CInstStreamSelectDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
