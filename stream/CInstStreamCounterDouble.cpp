/*
 * Supplies only the double text and block size; binding, resets and seeding stay in the base
 * class. The reset numbers remain four 32-bit lanes, while the count fills two registers.
 */
#include "stream/CInstStreamCounterDouble.h"

namespace {

// The reset mask widened to 64-bit lanes: 0,0,1,1 and 2,2,3,3.
const char* kDoubleText =
    "streamdoubleout out0;double count=0;double f_increment=1;int seen=0;__const p_resets;__const p_counter;"
    "mov rax,p_resets;movss xmm1,[rax];shufps xmm1,xmm1,0;movaps xmm0,seen;pcmpeqd xmm0,xmm1;movaps seen,xmm1;"
    "movaps xmm1,xmm0;unpcklps xmm1,xmm1;unpckhps xmm0,xmm0;andpd xmm1,count[0];andpd xmm0,count[2];"
    "movapd out0[0],xmm1;movapd out0[2],xmm0;addpd xmm1,f_increment[0];addpd xmm0,f_increment[2];"
    "movapd count[0],xmm1;movapd count[2],xmm0;"
    "mov eax,_IS_POLY_PROCESS;test eax,eax;jne poly;mov rax,p_counter;movupd [rax],xmm1;movupd [rax+16],xmm0;poly:";

}  // namespace

// The 32 bytes are four 8-byte doubles: they fill the base's block exactly and match the two
// 16-byte stores at the end of the text.
CInstStreamCounterDouble::CInstStreamCounterDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamCounter(typeId, synth, parent, x, y, 32, "CInstStreamCounterDouble", kDoubleText) {}
