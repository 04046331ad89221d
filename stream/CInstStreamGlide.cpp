#include "stream/CInstStreamGlide.h"

CInstStreamGlide::CInstStreamGlide(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamGlide",
        "float cnt=0;float prevIn=0;float step=0;float fZERO=0;float fONE=1;float fHOP=128;"
        "movaps xmm0,out0;test ecx,127;jne hop;"
        // cnt = max(in1 where the target changed while gliding, else cnt - 128; 1).
        "movaps xmm1,prevIn;cmpneqps xmm1,in0;movaps xmm3,fZERO;cmpltps xmm3,cnt;andps xmm1,xmm3;"
        "movaps xmm2,cnt;subps xmm2,fHOP;movaps xmm3,xmm1;andps xmm3,in1;andnps xmm1,xmm2;orps xmm1,xmm3;"
        "maxps xmm1,fONE;movaps cnt,xmm1;"
        // step = (in0 - y) / cnt while more than one sample is left, else 0 and y = in0.
        "movaps xmm2,in0;subps xmm2,xmm0;divps xmm2,xmm1;movaps xmm3,fONE;cmpltps xmm3,xmm1;andps xmm2,xmm3;"
        "movaps step,xmm2;movaps xmm3,xmm2;cmpeqps xmm3,fZERO;movaps xmm4,xmm3;andps xmm4,in0;andnps xmm3,xmm0;"
        "orps xmm3,xmm4;movaps xmm0,xmm3;movaps xmm1,in0;movaps prevIn,xmm1;"
        "hop:addps xmm0,step;movaps out0,xmm0;");
}
