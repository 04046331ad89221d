/*
 * Holds one frame of four doubles in prev, moved as two pairs; index 2 counts doubles, so the
 * second pair starts 16 bytes on.
 */
#include "stream/CInstStreamDelaySampleDouble.h"

CInstStreamDelaySampleDouble::CInstStreamDelaySampleDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamDelaySampleDouble",
        "streamdoublein in0;streamdoubleout out0;double prev=0;"
        "stage 3;movapd xmm0,in0[0];movapd xmm1,in0[2];movapd prev[0],xmm0;movapd prev[2],xmm1;"
        "stage 1;movapd xmm0,prev[0];movapd xmm1,prev[2];movapd out0[0],xmm0;movapd out0[2],xmm1;");
}
