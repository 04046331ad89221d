#pragma once
// The table cosine of a phase in cycles, on float streams.
#include "stream/CInstStreamBase.h"

class CInstStreamCos1 : public CInstStreamBase {
public:
    CInstStreamCos1(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
