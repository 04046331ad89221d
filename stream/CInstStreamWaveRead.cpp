/*
 * Builds the assembler text that copies one frame per lane from a Mem to the two outputs, with the
 * body kept apart so that another component can put its own condition in front of it.
 */
#include "stream/CInstStreamWaveRead.h"

#include "stream/WaveMemoryTexts.h"

std::string CInstStreamWaveRead::ReadBody() {
    // The channel count in eax is tested again after the index is clamped, so the clamping code
    // must leave eax alone. Whoever uses this text must declare mem and iTmp ahead of it.
    std::string text = "push rcx;mov eax,mem[3];cmp eax,1;jl read_done;" + ClampedIndexCode("in1", "mem[4]", "iTmp") +
                       "mov rcx,mem[0];cmp eax,1;je read_mono;";
    for (int lane = 0; lane < 4; ++lane) text += ReadLaneCode("iTmp", lane, false);
    text += "jmp read_done;read_mono:";
    for (int lane = 0; lane < 4; ++lane) text += ReadLaneCode("iTmp", lane, true);
    return text + "read_done:pop rcx;";
}

CInstStreamWaveRead::CInstStreamWaveRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamMemAccess(typeId, synth, parent, x, y, "CInstStreamWaveRead",
                           "memrefin mem;float fZERO = 0;int iTmp;" + ReadBody()) {}

void CInstStreamWaveRead::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0) RefreshMem(id);
}

void CInstStreamWaveRead::L2R_ReLink(TriggerId id, WORD index) {
    if (index == 0) RefreshMem(id);
}
