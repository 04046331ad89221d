/*
 * Keeps one frame in prev: stage 1 sends it before stage 3 replaces it, although the text lists
 * stage 3 first.
 */
#include "stream/CInstStreamDelaySample.h"

CInstStreamDelaySample::CInstStreamDelaySample(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamDelaySample",
        "float prev=0;stage 3;movaps xmm0,in0;movaps prev,xmm0;stage 1;movaps xmm0,prev;movaps out0,xmm0;");
}
