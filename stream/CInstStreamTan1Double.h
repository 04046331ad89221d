#pragma once
// The table tangent of a phase in cycles, on double streams.
#include "stream/CInstStreamBase.h"

class CInstStreamTan1Double : public CInstStreamBase {
public:
    CInstStreamTan1Double(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
