#pragma once
// Rounds each lane of a double stream through a 32-bit integer: to nearest (523) or toward zero
// (1120, "Floor", which truncates as it always has).
#include "stream/CInstStreamBase.h"

class CInstStreamRoundDouble : public CInstStreamBase {
public:
    CInstStreamRoundDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

};
