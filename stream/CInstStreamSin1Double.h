#pragma once
// The table sine of a phase in cycles, on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamSin1Double : public CInstStreamBase {
public:
    CInstStreamSin1Double(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
