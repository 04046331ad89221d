/*
 * Computes low-pass biquad coefficients for four lanes of doubles, on the runs where the low two
 * bits of ecx are 0. An SSE register holds two doubles, so the arithmetic stands twice, for lanes
 * 0-1 and then 2-3, after one shared table lookup. A change to one half must be made in the other
 * too.
 */
#include "stream/CInstStreamBiquadCoefsDouble.h"

CInstStreamBiquadCoefsDouble::CInstStreamBiquadCoefsDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    // K is sine over cosine, read at index cutoff * 16384; the upper clamp keeps that index short
    // of the end, where the cosine reaches 0. With K = 1 and Q = 1 the divisor is 1 + K/Q + K*K =
    // 3, so out0 and out2 are 1/3, out1 is 2/3, out3 is 0 and out4 is 1/3. The lookups overwrite
    // rcx, hence the push and pop. out3 is masked again because the unmasked reciprocal is
    // subtracted from it.
    ObtainCode("CInstStreamBiquadCoefsDouble",
        "streamdoublein in0;streamdoublein in1;streamdoubleout out0;streamdoubleout out1;streamdoubleout out2;"
        "streamdoubleout out3;streamdoubleout out4;"
        "double dQUARTERTABLESIZE=16384;double dONE=1.0;double dMAXCUTOFF=0.997;double dMINCUTOFF=0.01;double sin;"
        "double cos;int tmp=0;"
        "test ecx,3;jne done;"
        "movapd xmm0,in0[0];minpd xmm0,dMAXCUTOFF;maxpd xmm0,dMINCUTOFF;mulpd xmm0,dQUARTERTABLESIZE;"
        "cvtpd2dq xmm0,xmm0;"
        "movapd xmm1,in0[2];minpd xmm1,dMAXCUTOFF;maxpd xmm1,dMINCUTOFF;mulpd xmm1,dQUARTERTABLESIZE;"
        "cvtpd2dq xmm1,xmm1;"
        "shufps xmm0,xmm1,68;movaps tmp,xmm0;"
        "push rcx;mov rcx,dsine;mov eax,tmp[0];dfld [rcx+rax*8];dfstp sin[0];mov eax,tmp[1];dfld [rcx+rax*8];"
        "dfstp sin[1];mov eax,tmp[2];dfld [rcx+rax*8];dfstp sin[2];mov eax,tmp[3];dfld [rcx+rax*8];"
        "dfstp sin[3];"
        "mov rcx,dcosine;mov eax,tmp[0];dfld [rcx+rax*8];dfstp cos[0];mov eax,tmp[1];dfld [rcx+rax*8];"
        "dfstp cos[1];mov eax,tmp[2];dfld [rcx+rax*8];dfstp cos[2];mov eax,tmp[3];dfld [rcx+rax*8];"
        "dfstp cos[3];pop rcx;"
        // As the float form: a lane whose Q is not above 0 (NaN too) gets five zeros.
"movapd xmm0,sin[0];divpd xmm0,cos[0];movapd xmm1,xmm0;mulpd xmm1,xmm0;movapd xmm2,xmm0;divpd xmm2,in1[0];"
        "xorpd xmm6,xmm6;cmpltpd xmm6,in1[0];"
        "movapd xmm3,xmm1;addpd xmm3,dONE;movapd xmm4,xmm3;addpd xmm3,xmm2;movapd xmm5,dONE;divpd xmm5,xmm3;"
        "subpd xmm4,xmm2;mulpd xmm4,xmm5;andpd xmm4,xmm6;movapd out4[0],xmm4;"
        "mulpd xmm1,xmm5;andpd xmm1,xmm6;movapd out0[0],xmm1;movapd out2[0],xmm1;"
        "movapd xmm0,xmm1;addpd xmm0,xmm1;movapd out1[0],xmm0;subpd xmm0,xmm5;subpd xmm0,xmm5;andpd xmm0,xmm6;"
        "movapd out3[0],xmm0;"
"movapd xmm0,sin[2];divpd xmm0,cos[2];movapd xmm1,xmm0;mulpd xmm1,xmm0;movapd xmm2,xmm0;divpd xmm2,in1[2];"
        "xorpd xmm6,xmm6;cmpltpd xmm6,in1[2];"
        "movapd xmm3,xmm1;addpd xmm3,dONE;movapd xmm4,xmm3;addpd xmm3,xmm2;movapd xmm5,dONE;divpd xmm5,xmm3;"
        "subpd xmm4,xmm2;mulpd xmm4,xmm5;andpd xmm4,xmm6;movapd out4[2],xmm4;"
        "mulpd xmm1,xmm5;andpd xmm1,xmm6;movapd out0[2],xmm1;movapd out2[2],xmm1;"
        "movapd xmm0,xmm1;addpd xmm0,xmm1;movapd out1[2],xmm0;subpd xmm0,xmm5;subpd xmm0,xmm5;andpd xmm0,xmm6;"
        "movapd out3[2],xmm0;"
        "done:");
}
