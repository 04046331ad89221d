#pragma once
// Rounds each lane of a float stream through a 32-bit integer: to nearest, ties to even (1121), or
// toward zero (1122, "Floor", which truncates as it always has). Out of range or NaN: -2147483648.
#include "stream/CInstStreamBase.h"

class CInstStreamRound : public CInstStreamBase {
public:
    CInstStreamRound(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

};
