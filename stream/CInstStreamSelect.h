#pragma once
// Per lane in1 where the boolean stream in2 is not zero (as a float: -0.0 counts as zero and a NaN
// as true), in0 elsewhere, on float streams.
#include "stream/CInstStreamBase.h"

class CInstStreamSelect : public CInstStreamBase {
public:
    CInstStreamSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
