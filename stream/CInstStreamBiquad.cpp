#include "stream/CInstStreamBiquad.h"

CInstStreamBiquad::CInstStreamBiquad(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamBiquad",
        "float d1=0;float d2=0;float DENORM=1e-18;"
        // w = in0 - in4 * d1 - in5 * d2; y = w * in1 + in2 * d1 + in3 * d2.
        "movaps xmm0,in4;mulps xmm0,d1;movaps xmm1,in0;subps xmm1,xmm0;movaps xmm0,in5;mulps xmm0,d2;subps xmm1,xmm0;"
        "movaps xmm2,xmm1;mulps xmm2,in1;movaps xmm0,in2;mulps xmm0,d1;addps xmm2,xmm0;movaps xmm0,in3;mulps xmm0,d2;"
        "addps xmm2,xmm0;movaps out0,xmm2;"
        // The add and subtract of a tiny constant flush denormal magnitudes out of the state.
        "movaps xmm0,d1;addps xmm0,DENORM;subps xmm0,DENORM;movaps d2,xmm0;movaps d1,xmm1;");
}
