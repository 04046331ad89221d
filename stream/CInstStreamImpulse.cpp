/*
 * Loads 1.0 into out0, then clears its own variable, so later samples copy 0.
 */
#include "stream/CInstStreamImpulse.h"

CInstStreamImpulse::CInstStreamImpulse(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamImpulse",
        "float val = 1.0;movaps xmm0,val;movaps out0,xmm0;xorps xmm0,xmm0;movaps val,xmm0;");
}
