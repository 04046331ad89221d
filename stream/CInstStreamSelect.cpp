/*
 * Selects without branching: comparing in2 with zero gives all-ones or all-zero lanes, which mask
 * in1 directly and in0 inverted.
 */
#include "stream/CInstStreamSelect.h"

CInstStreamSelect::CInstStreamSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamSelect",
        "float mask=0xffffffff;xorps xmm2,xmm2;cmpps xmm2,in2,4;movaps xmm0,mask;xorps xmm0,xmm2;"
        "andps xmm0,in0; movaps xmm1,xmm2;andps xmm1,in1;orps xmm1,xmm0;movaps out0,xmm1;");
}
