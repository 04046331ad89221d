#pragma once
// One elementwise operation on double streams per sample, chosen by the type id once.
#include "stream/CInstStreamBase.h"

class CInstStreamMathDouble : public CInstStreamBase {
public:
    CInstStreamMathDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

};
