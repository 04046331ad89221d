#include "stream/CInstStreamBiquadCoefs.h"

CInstStreamBiquadCoefs::CInstStreamBiquadCoefs(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamBiquadCoefs",
        "float fQUARTERTABLESIZE=16384;float fONE=1.0;float fMAXCUTOFF=0.997;float fMINCUTOFF=0.01;float sin;float cos;"
        "test ecx,3;jne done;"
        "movaps xmm0,in0;minps xmm0,fMAXCUTOFF;maxps xmm0,fMINCUTOFF;mulps xmm0,fQUARTERTABLESIZE;cvtps2dq xmm0,xmm0;"
        "movaps sin,xmm0;movaps cos,xmm0;"
        "push rcx;mov rcx,sine;mov eax,sin[0];fld [rcx+rax*4];fstp sin[0];mov eax,sin[1];fld [rcx+rax*4];"
        "fstp sin[1];mov eax,sin[2];fld [rcx+rax*4];fstp sin[2];mov eax,sin[3];fld [rcx+rax*4];fstp sin[3];"
        "mov rcx,cosine;mov eax,cos[0];fld [rcx+rax*4];fstp cos[0];mov eax,cos[1];fld [rcx+rax*4];fstp cos[1];"
        "mov eax,cos[2];fld [rcx+rax*4];fstp cos[2];mov eax,cos[3];fld [rcx+rax*4];fstp cos[3];pop rcx;"
        // K = tan(pi * cutoff / 2), then the bilinear low-pass with gain 1 at 0 Hz.
        "movaps xmm0,sin;divps xmm0,cos;movaps xmm1,xmm0;mulps xmm1,xmm0;movaps xmm2,xmm0;divps xmm2,in1;"
        // A lane whose Q is not above 0 (NaN too) gets five zeros: silence instead of infinite or
        // NaN coefficients that would stay in the filter's state once Q is valid again.
        "xorps xmm5,xmm5;cmpltps xmm5,in1;"
        "movaps xmm3,xmm1;addps xmm3,fONE;movaps xmm4,xmm3;addps xmm3,xmm2;rcpps xmm3,xmm3;"
        "subps xmm4,xmm2;mulps xmm4,xmm3;andps xmm4,xmm5;movaps out4,xmm4;"
        "mulps xmm1,xmm3;andps xmm1,xmm5;movaps out0,xmm1;movaps out2,xmm1;"
        "movaps xmm0,xmm1;addps xmm0,xmm1;movaps out1,xmm0;subps xmm0,xmm3;subps xmm0,xmm3;andps xmm0,xmm5;"
        "movaps out3,xmm0;"
        "done:");
}
