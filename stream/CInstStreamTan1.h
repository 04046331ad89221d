#pragma once
// The table tangent (sine entry over cosine entry) of a phase in cycles, on float streams.
#include "stream/CInstStreamBase.h"

class CInstStreamTan1 : public CInstStreamBase {
public:
    CInstStreamTan1(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
