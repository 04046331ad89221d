#pragma once
// Compares two float streams lane by lane into a boolean stream (<, <=, >, >=, =), chosen by the
// type id once; old alias ids become their current id.
#include "stream/CInstStreamBase.h"

class CInstStreamCompare : public CInstStreamBase {
public:
    CInstStreamCompare(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

};
