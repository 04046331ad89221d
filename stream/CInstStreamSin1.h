#pragma once
// The table sine of a phase in cycles (1.0 a full turn), on float streams.
#include "stream/CInstStreamBase.h"

class CInstStreamSin1 : public CInstStreamBase {
public:
    CInstStreamSin1(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
