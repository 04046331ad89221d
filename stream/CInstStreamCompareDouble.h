#pragma once
// Compares two double streams lane by lane into a boolean stream, chosen by the type id once.
#include "stream/CInstStreamBase.h"

class CInstStreamCompareDouble : public CInstStreamBase {
public:
    CInstStreamCompareDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

};
