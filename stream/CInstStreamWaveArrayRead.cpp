/*
 * Assembles the array read's code text and refreshes the Mem reference on triggers and relinks.
 * The text clamps the Mem index, looks up a frame limit for each lane, clamps the frame index
 * against those limits and then copies samples lane by lane. A trigger on any input refreshes; a
 * relink does so only for input 0, before the base class handles it.
 */
#include "stream/CInstStreamWaveArrayRead.h"

#include <string>

#include "stream/WaveMemoryTexts.h"

namespace {

std::string Lane(const char* name, int lane) { return std::string(name) + "[" + std::to_string(lane) + "]"; }

// mem[4], mem[5] and mem[7] address the tables of channel counts, sample addresses and last frame
// indexes; a lane whose Mem is missing (no channels or no samples) ends the read.
std::string ArrayReadText() {
    std::string text =
        "memarrayrefin mem;float fZERO=0;int iWave;int iIdx;float fLimit;"
        "mov eax,mem[0];test eax,eax;jz array_skip;push rbx;push rcx;push rdx;" +
        ClampedIndexCode("in1", "mem[2]", "iWave") + "mov rbx,mem[7];";
    // Each lane may pick a different Mem, so the limits are gathered per lane. Writing eax clears
    // the upper half of rax, which makes it usable as a table index.
    for (int lane = 0; lane < 4; ++lane)
        text += "mov eax," + Lane("iWave", lane) + ";mov edx,[rbx+rax*4];mov " + Lane("fLimit", lane) + ",edx;";
    text += ClampedIndexCode("in2", "fLimit", "iIdx");
    // Frame 5 is read at bytes 40 and 44 of a stereo Mem, or at byte 20 for both outputs of a mono
    // one. If lane 2 has no Mem, lane 3 is already read and lanes 2, 1 and 0 hold.
    for (int lane = 3; lane >= 0; --lane) {
        const std::string k = std::to_string(lane);
        text += "mov eax," + Lane("iWave", lane) + ";mov rbx,mem[4];mov edx,[rbx+rax*4];mov rbx,mem[5];mov rcx,[rbx+rax*8];"
                "cmp rcx,0;jz array_done;mov eax," + Lane("iIdx", lane) + ";cmp edx,1;jl array_done;je array_mono" + k + ";"
                "mov edx,[rcx+rax*8];mov " + Lane("out0", lane) + ",edx;mov edx,[rcx+rax*8+4];mov " + Lane("out1", lane) +
                ",edx;jmp array_next" + k + ";array_mono" + k + ":mov edx,[rcx+rax*4];mov " + Lane("out0", lane) +
                ",edx;mov " + Lane("out1", lane) + ",edx;array_next" + k + ":";
    }
    // array_skip lies behind the pops because the jump to it is taken before anything is pushed.
    return text + "array_done:pop rdx;pop rcx;pop rbx;array_skip:";
}

}  // namespace

CInstStreamWaveArrayRead::CInstStreamWaveArrayRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamMemAccess(typeId, synth, parent, x, y, "CInstStreamWaveArrayRead", ArrayReadText()) {}

void CInstStreamWaveArrayRead::L2R_TriggerId(TriggerId id, WORD) { RefreshMem(id); }

void CInstStreamWaveArrayRead::L2R_ReLink(TriggerId id, WORD index) {
    if (index == 0) RefreshMem(id);
    CInstStreamMemAccess::L2R_ReLink(id, index);
}
