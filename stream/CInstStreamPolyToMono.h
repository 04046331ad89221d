#pragma once
// The sum of all voices of a poly section (type 8: the sum in every lane of a mono stream; type
// 1173: packed, lane by lane).
#include "stream/CInstStreamPolyToMonoBase.h"

class CInstStreamPolyToMono : public CInstStreamPolyToMonoBase {
public:
    CInstStreamPolyToMono(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
