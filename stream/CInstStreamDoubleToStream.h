#pragma once
// Rounds each lane of a double stream to float (to nearest; beyond the float range an infinity).
#include "stream/CInstStreamBase.h"

class CInstStreamDoubleToStream : public CInstStreamBase {
public:
    CInstStreamDoubleToStream(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
