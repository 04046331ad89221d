#pragma once
// Lane 0 of mono output k is lane k of the packed input; the other lanes of the outputs stay 0.
#include "stream/CInstStreamBase.h"

class CInstStreamUnpack : public CInstStreamBase {
public:
    CInstStreamUnpack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
