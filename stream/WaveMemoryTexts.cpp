/*
 * Assembler text for wave memory access is put together here one piece at a time. The clamped
 * index of four lanes is stored first, then each lane is read or written through eax on its own.
 */
#include "stream/WaveMemoryTexts.h"

namespace {

std::string Lane(const char* name, int lane) { return std::string(name) + "[" + std::to_string(lane) + "]"; }

}  // namespace

std::string ClampedIndexCode(const char* index, const char* limit, const char* target) {
    // The index has to be the first operand: maxps yields its second operand when either is NaN,
    // which turns a NaN index into fZERO.
    return std::string("movaps xmm0,") + index + ";maxps xmm0,fZERO;minps xmm0," + limit +
           ";cvtps2dq xmm0,xmm0;movaps " + target + ",xmm0;";
}

std::string ReadLaneCode(const char* indexes, int lane, bool mono) {
    std::string text = "mov eax," + Lane(indexes, lane) + ";";
    if (mono) return text + "movss xmm1,[rcx+rax*4];movss " + Lane("out0", lane) + ",xmm1;movss " + Lane("out1", lane) + ",xmm1;";
    return text + "movss xmm1,[rcx+rax*8];movss " + Lane("out0", lane) + ",xmm1;movss xmm1,[rcx+rax*8+4];movss " +
           Lane("out1", lane) + ",xmm1;";
}

std::string WriteLaneCode(int lane, const char* value, const char* right, const std::string& skip) {
    std::string text = "mov eax," + Lane("iMask", lane) + ";test eax,eax;jz " + skip + ";mov eax," + Lane("iTmp", lane) +
                       ";movss xmm1," + Lane(value, lane) + ";";
    if (!right) return text + "movss [rcx+rax*4],xmm1;";
    return text + "movss [rcx+rax*8],xmm1;movss xmm1," + Lane(right, lane) + ";movss [rcx+rax*8+4],xmm1;";
}
