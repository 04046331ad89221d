#pragma once
// Lane k of the packed output is lane 0 of mono input k.
#include "stream/CInstStreamBase.h"

class CInstStreamPack : public CInstStreamBase {
public:
    CInstStreamPack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
