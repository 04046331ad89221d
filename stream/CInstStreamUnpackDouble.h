#pragma once
// Lane 0 of mono double output k is lane k of the packed input; the other lanes stay 0.
#include "stream/CInstStreamBase.h"

class CInstStreamUnpackDouble : public CInstStreamBase {
public:
    CInstStreamUnpackDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
