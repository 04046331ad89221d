#pragma once
// The smallest voice value of a poly section (type 1112: in every lane; 1174: packed, lane by
// lane). Lanes without a voice count as positive infinity.
#include "stream/CInstStreamPolyToMonoBase.h"

class CInstStreamPolyToMonoMin : public CInstStreamPolyToMonoBase {
public:
    CInstStreamPolyToMonoMin(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
