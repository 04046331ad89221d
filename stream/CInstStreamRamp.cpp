/*
 * Outputs the phase before advancing it: with in0 = 0.5 the step is 0.25 and the lanes give 0,
 * 0.25, 0.5, 0.75, 0. The andnps steps treat in1 as a bit mask, where all ones means true.
 */
#include "stream/CInstStreamRamp.h"

CInstStreamRamp::CInstStreamRamp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamRamp",
        "float cnt=0.0;float one=1.0;float half=0.5;float prev=0.0;"
        "movaps xmm0,prev;andnps xmm0,in1;movaps xmm1,in1;movaps prev,xmm1;"
        "movaps xmm1,cnt;andnps xmm0,xmm1;movaps out0,xmm0;"
        // Not below 1 (a NaN included): one subtraction of 1.
        "movaps xmm1,in0;mulps xmm1,half;addps xmm0,xmm1;movaps xmm1,xmm0;cmpnltps xmm1,one;andps xmm1,one;"
        "subps xmm0,xmm1;movaps cnt,xmm0;");
}
