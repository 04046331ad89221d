#pragma once
// Widens each lane of a float stream to a double stream (exact).
#include "stream/CInstStreamBase.h"

class CInstStreamToDouble : public CInstStreamBase {
public:
    CInstStreamToDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
