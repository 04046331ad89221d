#pragma once
// Lane k of the packed double output is lane 0 of mono double input k.
#include "stream/CInstStreamBase.h"

class CInstStreamPackDouble : public CInstStreamBase {
public:
    CInstStreamPackDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
