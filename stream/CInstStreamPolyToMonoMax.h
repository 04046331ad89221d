#pragma once
// The largest voice value of a poly section (type 1113: in every lane; 1175: packed, lane by
// lane). Lanes without a voice count as negative infinity.
#include "stream/CInstStreamPolyToMonoBase.h"

class CInstStreamPolyToMonoMax : public CInstStreamPolyToMonoBase {
public:
    CInstStreamPolyToMonoMax(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
