#pragma once
// The table cosine of a phase in cycles, on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamCos1Double : public CInstStreamBase {
public:
    CInstStreamCos1Double(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
