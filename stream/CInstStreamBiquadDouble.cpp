/*
 * Runs one biquad section on four lanes of doubles, two lanes at a time, with the state d1 and d2
 * kept per lane between runs.
 */
#include "stream/CInstStreamBiquadDouble.h"

CInstStreamBiquadDouble::CInstStreamBiquadDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    // d2 takes the old d1 before d1 takes the new w; swapped, both delays would hold w. With in1 =
    // 0.5, in4 = -0.5 and the other coefficients 0, inputs 1, 0 give outputs 0.5, 0.25.
    ObtainCode("CInstStreamBiquadDouble",
        "streamdoublein in0;streamdoublein in1;streamdoublein in2;streamdoublein in3;streamdoublein in4;"
        "streamdoublein in5;streamdoubleout out0;double d1=0;double d2=0;"
        "movapd xmm0,in4[0];mulpd xmm0,d1[0];movapd xmm1,in0[0];subpd xmm1,xmm0;movapd xmm0,in5[0];mulpd xmm0,d2[0];"
        "subpd xmm1,xmm0;movapd xmm2,xmm1;mulpd xmm2,in1[0];movapd xmm0,in2[0];mulpd xmm0,d1[0];addpd xmm2,xmm0;"
        "movapd xmm0,in3[0];mulpd xmm0,d2[0];addpd xmm2,xmm0;movapd out0[0],xmm2;"
        "movapd xmm0,d1[0];movapd d2[0],xmm0;movapd d1[0],xmm1;"
        "movapd xmm0,in4[2];mulpd xmm0,d1[2];movapd xmm1,in0[2];subpd xmm1,xmm0;movapd xmm0,in5[2];mulpd xmm0,d2[2];"
        "subpd xmm1,xmm0;movapd xmm2,xmm1;mulpd xmm2,in1[2];movapd xmm0,in2[2];mulpd xmm0,d1[2];addpd xmm2,xmm0;"
        "movapd xmm0,in3[2];mulpd xmm0,d2[2];addpd xmm2,xmm0;movapd out0[2],xmm2;"
        "movapd xmm0,d1[2];movapd d2[2],xmm0;movapd d1[2],xmm1;");
}
