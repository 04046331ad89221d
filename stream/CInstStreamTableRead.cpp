#include "stream/CInstStreamTableRead.h"

#include <cmath>
#include <string>

#include "asm/MemData.h"
#include "core/CConnectorIn.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

namespace {

std::string Lane(const char* name, int lane) { return std::string(name) + "[" + std::to_string(lane) + "]"; }

// Loads lane k of `target` from the frame at rax, at the float index in lane k of tmp.
std::string LoadLanes(const char* target) {
    std::string text;
    for (int lane = 0; lane < 4; ++lane)
        text += "mov ecx," + Lane("tmp", lane) + ";fld [rax+rcx*4];fstp " + Lane(target, lane) + ";";
    return text;
}

std::string TableReadText() {
    return std::string(
               "memrefin mem;__const p_floatSampleMul;__const p_floatWaveLimit;__const p_intSampleMask;"
               "__const p_intWaveMask;__const p_intBits;int iONE=1;float fNEGHALF=-0.5;float fHALF=0.5;float ramp=0.0;"
               "float fRest=0.0;float fUpper=0.0;float fLower=0.0;float prev=0.0;float tmp;"
               // A rising reset restarts the lane's ramp at 0 on this sample.
               "movaps xmm0,prev;andnps xmm0,in3;movaps xmm1,in3;movaps prev,xmm1;movaps xmm1,xmm0;andnps xmm1,ramp;"
               "mov rax,mem[0];cmp rax,0;jz table_skip;push rcx;push rdx;"
               // Row from the reciprocal of the frequency, never the last one.
               "rcpps xmm2,in1;mov rdx,p_floatWaveLimit;minps xmm2,[rdx];addps xmm2,fNEGHALF;cvtps2dq xmm2,xmm2;"
               "mov rdx,p_intWaveMask;pand xmm2,[rdx];mov rdx,p_intBits;movaps xmm3,[rdx];pslld xmm2,xmm3;"
               // ramp = fractional part of in1 / 2 + r.
               "movaps xmm3,in1;mulps xmm3,fHALF;addps xmm3,xmm1;cvttps2dq xmm4,xmm3;cvtdq2ps xmm4,xmm4;"
               "subps xmm3,xmm4;movaps ramp,xmm3;"
               // p = (r + in2) * 2b; the weight is round(p) - p - 0.5.
               "movaps xmm5,xmm1;addps xmm5,in2;mov rdx,p_floatSampleMul;mulps xmm5,[rdx];cvtps2dq xmm0,xmm5;"
               "cvtdq2ps xmm3,xmm0;subps xmm3,xmm5;addps xmm3,fNEGHALF;movaps fRest,xmm3;"
               "movaps xmm4,xmm0;paddd xmm4,iONE;mov rdx,p_intSampleMask;pand xmm0,[rdx];pand xmm4,[rdx];"
               "paddd xmm0,xmm2;paddd xmm4,xmm2;movaps tmp,xmm0;") +
           LoadLanes("fLower") + "movaps tmp,xmm4;" + LoadLanes("fUpper") +
           "movaps xmm0,fLower;movaps xmm1,xmm0;subps xmm1,fUpper;mulps xmm1,fRest;addps xmm0,xmm1;movaps out0,xmm0;"
           "pop rdx;pop rcx;table_skip:";
}

void Fill(CInstStreamTableRead::Block& block, std::int32_t value) {
    for (std::int32_t& lane : block.i) lane = value;
}

void Fill(CInstStreamTableRead::Block& block, float value) {
    for (float& lane : block.f) lane = value;
}

}  // namespace

CInstStreamTableRead::CInstStreamTableRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamMemAccess(typeId, synth, parent, x, y, "CInstStreamTableRead", TableReadText()),
      m_geometry(std::make_unique<Geometry>()) {
    BindConstant("p_floatSampleMul", &m_geometry->sampleMul);
    BindConstant("p_floatWaveLimit", &m_geometry->waveLimit);
    BindConstant("p_intSampleMask", &m_geometry->sampleMask);
    BindConstant("p_intWaveMask", &m_geometry->waveMask);
    BindConstant("p_intBits", &m_geometry->bits);
}

std::int32_t CInstStreamTableRead::RowCount(std::int32_t bytes) {
    if (bytes <= 0) return 0;
    auto b = static_cast<std::int64_t>(std::sqrt(static_cast<float>(bytes) * 0.125f));
    // The float root may round up; the rows must fit the frame.
    while (b > 0 && 8 * b * b > bytes) --b;
    return static_cast<std::int32_t>(b);
}

void CInstStreamTableRead::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0) UpdateTable(id);
}

void CInstStreamTableRead::L2R_ReLink(TriggerId id, WORD index) {
    if (index == 0) UpdateTable(id);
}

void CInstStreamTableRead::UpdateTable(TriggerId id) {
    if (!GetCodeUnit() || !GetSynth()) return;
    // The code reads address and geometry together: both change inside one hold of the mutex.
    CSingleLock audio(&AudioMutex, true);
    RefreshMem(id);
    CConnectorIn* input = InputAt(0);
    const MemData* mem = input ? input->R2L_GetMem(id) : nullptr;
    if (!mem) return;
    const std::int32_t b = RowCount(mem->byteLength);
    Geometry& g = *m_geometry;
    // b = 0 (under 8 bytes) leaves every block 0, so both reads stay at the frame's first float.
    Fill(g.sampleMul, static_cast<float>(2 * b));
    Fill(g.waveLimit, static_cast<float>(b > 0 ? b - 1 : 0));
    Fill(g.sampleMask, b > 0 ? 2 * b - 1 : 0);
    Fill(g.waveMask, b > 0 ? b - 1 : 0);
    std::int32_t bits = 0;
    for (std::int32_t rest = b; rest > 0; rest >>= 1) ++bits;
    g.bits = Block{};
    g.bits.i[0] = bits;
}
