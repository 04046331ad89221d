/*
 * Selects between two double streams by bit masks made from the float lanes of in2.
 */
#include "stream/CInstStreamSelectDouble.h"

CInstStreamSelectDouble::CInstStreamSelectDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    // A register holds two doubles, so lanes 0-1 and 2-3 take separate passes; shufps with 14
    // moves floats 2 and 3 down for the second widening.
    ObtainCode("CInstStreamSelectDouble",
        "streamdoublein in0;streamdoublein in1;streamboolin in2;streamdoubleout out0;"
        "float mask=0xffffffff;xorpd xmm3,xmm3;cvtps2pd xmm2,in2;cmppd xmm2,xmm3,4;movapd xmm0,mask;"
        "xorpd xmm0,xmm2;andpd xmm0,in0[0]; movapd xmm1,xmm2;andpd xmm1,in1[0];orpd xmm1,xmm0;"
        "movapd out0[0],xmm1;movaps xmm2,in2;shufps xmm2,xmm2,14;cvtps2pd xmm2,xmm2;cmppd xmm2,xmm3,4;"
        "movapd xmm0,mask;xorpd xmm0,xmm2;andpd xmm0,in0[2]; movapd xmm1,xmm2;andpd xmm1,in1[2];"
        "orpd xmm1,xmm0;movapd out0[2],xmm1;");
}
