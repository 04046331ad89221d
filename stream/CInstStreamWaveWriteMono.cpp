/*
 * Builds the code that passes input 2 through and stores it lane by lane at the index of input 1;
 * the Mem reference is refreshed through input 0 only.
 */
#include "stream/CInstStreamWaveWriteMono.h"

#include <string>

#include "stream/WaveMemoryTexts.h"

namespace {

std::string WriteMonoText() {
    // The output is set before the Mem test, so the value passes even without a Mem. maxps yields
    // its second operand for NaN, so NaN and negative indexes become 0. The limit is compared
    // before rounding: with a last index of 99, 99.4 writes nothing, while 98.6 rounds to 99 in
    // the default rounding mode.
    std::string text =
        "memrefin mem;float fZERO = 0;int iTmp;int iMask;"
        "movaps xmm0,in2;movaps out0,xmm0;mov rax,mem[0];cmp rax,0;jz write_skip;push rcx;mov rcx,rax;"
        "movaps xmm0,in1;maxps xmm0,fZERO;movaps xmm1,xmm0;cmpleps xmm1,mem[4];andps xmm1,_CHANNEL_MASK_OFFSET;"
        "movaps iMask,xmm1;cvtps2dq xmm0,xmm0;movaps iTmp,xmm0;" +
        WriteLaneCode(0, "in2", nullptr, "write_lane1") + "mov eax,_IS_POLY_PROCESS;test eax,eax;jz write_done;";
    // Each lane is handed the label of the next; write_lane4 closes the chain ahead of the pop
    // that matches push rcx.
    for (int lane = 1; lane < 4; ++lane) {
        const std::string label = "write_lane" + std::to_string(lane);
        text += label + ":" + WriteLaneCode(lane, "in2", nullptr, "write_lane" + std::to_string(lane + 1));
    }
    return text + "write_lane4:write_done:pop rcx;write_skip:";
}

}  // namespace

CInstStreamWaveWriteMono::CInstStreamWaveWriteMono(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamMemAccess(typeId, synth, parent, x, y, "CInstStreamWaveWriteMono", WriteMonoText()) {}

void CInstStreamWaveWriteMono::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0) RefreshMem(id);
}

void CInstStreamWaveWriteMono::L2R_ReLink(TriggerId id, WORD index) {
    if (index == 0) RefreshMem(id);
}
