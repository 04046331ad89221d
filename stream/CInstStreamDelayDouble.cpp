/*
 * Gives the base class a 32-byte frame and a text that moves each frame as two pairs of doubles.
 */
#include "stream/CInstStreamDelayDouble.h"

namespace {

// Element offsets inside brackets count doubles: buf[eax+2] is 16 bytes on.
const char* kDoubleText =
    "streamdoublein in0;streamdoubleout out0;int cnt=0;double buf[262144];__const p_delayBytes;"
    "stage 1;mov eax,cnt;movapd xmm0,buf[eax];movapd xmm1,buf[eax+2];add eax,32;movapd out0[0],xmm0;"
    "movapd out0[2],xmm1;and eax,8388576;mov cnt,eax;"
    "stage 3;mov rax,p_delayBytes;mov eax,[rax];add eax,cnt;and eax,8388576;movapd xmm0,in0[0];movapd xmm1,in0[2];"
    "movapd buf[eax],xmm0;movapd buf[eax+2],xmm1;";

}  // namespace

// The buffer holds 262144 * 32 = 8388608 bytes, and the mask 8388576 is 32 less, so positions wrap
// at the end and stay on frame boundaries.
CInstStreamDelayDouble::CInstStreamDelayDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamDelay(typeId, synth, parent, x, y, 32, "CInstStreamDelayDouble", kDoubleText) {}
