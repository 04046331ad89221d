/*
 * Builds the code that passes inputs 2 and 3 through and stores them as a pair at the frame index
 * of input 1; the Mem reference is refreshed through input 0 only.
 */
#include "stream/CInstStreamWaveWriteStereo.h"

#include <string>

#include "stream/WaveMemoryTexts.h"

namespace {

// The last pair is (floats >> 1) - 1; the index must also be below the pair count as an integer,
// since the float of a large count may round up past it.
std::string WriteStereoText() {
    // With 11 floats there are 5 pairs, so the last index is 4 and the odd float stays untouched;
    // with no pairs the limit is -1 and no index passes. With 16777219 pairs the float limit
    // rounds to 16777220, so index 16777220 passes the float test and only the integer compare
    // rejects it.
    std::string text =
        "memrefin mem;float fZERO = 0;float fONE = 1;int iTmp;int iMask;"
        "movaps xmm0,in2;movaps out0,xmm0;movaps xmm0,in3;movaps out1,xmm0;"
        "mov rax,mem[0];cmp rax,0;jz write_skip;push rcx;mov rcx,rax;"
        "mov eax,mem[2];shr eax,1;movd xmm3,eax;shufps xmm3,xmm3,0;cvtdq2ps xmm2,xmm3;subps xmm2,fONE;"
        "movaps xmm0,in1;maxps xmm0,fZERO;movaps xmm1,xmm0;cmpleps xmm1,xmm2;cvtps2dq xmm0,xmm0;pcmpgtd xmm3,xmm0;"
        "andps xmm1,xmm3;andps xmm1,_CHANNEL_MASK_OFFSET;movaps iMask,xmm1;movaps iTmp,xmm0;" +
        WriteLaneCode(0, "in2", "in3", "write_lane1") + "mov eax,_IS_POLY_PROCESS;test eax,eax;jz write_done;";
    // The label chain ends in write_lane4, in front of pop rcx; write_skip lies behind the pop
    // because that jump is taken before the push.
    for (int lane = 1; lane < 4; ++lane) {
        const std::string label = "write_lane" + std::to_string(lane);
        text += label + ":" + WriteLaneCode(lane, "in2", "in3", "write_lane" + std::to_string(lane + 1));
    }
    return text + "write_lane4:write_done:pop rcx;write_skip:";
}

}  // namespace

CInstStreamWaveWriteStereo::CInstStreamWaveWriteStereo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                       WORD y)
    : CInstStreamMemAccess(typeId, synth, parent, x, y, "CInstStreamWaveWriteStereo", WriteStereoText()) {}

void CInstStreamWaveWriteStereo::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0) RefreshMem(id);
}

void CInstStreamWaveWriteStereo::L2R_ReLink(TriggerId id, WORD index) {
    if (index == 0) RefreshMem(id);
}
