#pragma once
// One elementwise operation on float streams per sample (add, mul, div, sub, max, min, 1/x, abs,
// inv, sqrt), chosen by the type id once; old alias ids become their current id.
#include "stream/CInstStreamBase.h"

class CInstStreamMath : public CInstStreamBase {
public:
    CInstStreamMath(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

};
