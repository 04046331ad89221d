/*
 * Runs a ring buffer in generated code: stage 1 reads the frame at cnt and advances, stage 3
 * writes the delay's bytes beyond the advanced position. The component itself keeps only that byte
 * count, which the code reads through a bound address and UpdateDelay derives from input 1.
 */
#include "stream/CInstStreamDelay.h"

#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

namespace {

constexpr std::int32_t kInitialFrames = 40;
constexpr std::int32_t kFloatFrameBytes = 16;
// Both the float and the double text name their line buf, so one refresh call serves both.
constexpr const char* kBuffer = "buf";

// "cnt" is the byte position of the next frame to read; the write lands the delay further on.
const char* kFloatText =
    "int cnt=0;float buf[262144];__const p_delayBytes;"
    "stage 1;mov eax,cnt;movaps xmm0,buf[eax];add eax,16;movaps out0,xmm0;and eax,4194288;mov cnt,eax;"
    "stage 3;mov rax,p_delayBytes;mov eax,[rax];add eax,cnt;and eax,4194288;movaps xmm0,in0;movaps buf[eax],xmm0;";

}  // namespace

CInstStreamDelay::CInstStreamDelay(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamDelay(typeId, synth, parent, x, y, kFloatFrameBytes, "CInstStreamDelay", kFloatText) {}

// The delay is valid before its address is bound: 40 frames of 16 bytes give 640.
CInstStreamDelay::CInstStreamDelay(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                   std::int32_t frameBytes, const char* key, const std::string& text)
    : CInstStreamBase(typeId, synth, parent, x, y), m_frameBytes(frameBytes), m_delayBytes(kInitialFrames * frameBytes) {
    if (ObtainCode(key, text)) BindConstant("p_delayBytes", &m_delayBytes);
}

void CInstStreamDelay::OnLoaded() {
    const TriggerId id = NextTriggerId();
    CInst::L2R_ReLink(id, 0);
    UpdateDelay(id);
}

void CInstStreamDelay::L2R_TriggerId(TriggerId id, WORD) { UpdateDelay(id); }

void CInstStreamDelay::UpdateDelay(TriggerId id) {
    if (!GetSynth()) return;
    // The lock covers the new delay and the refresh together, so no other holder of the mutex sees
    // one without the other.
    CSingleLock audio(&AudioMutex, true);
    std::int32_t frames = GetInputCount() > 1 ? InputAt(1)->R2L_GetInt(id) : 0;
    // A full 262144 frames of 16 bytes is 4194304, which the mask 4194288 turns into 0, as if
    // there were no delay. A missing input, zero or a negative value becomes 1.
    if (frames >= kFrames) frames = kFrames - 1;
    if (frames <= 0) frames = 1;
    m_delayBytes = frames * m_frameBytes;
    // Whatever was written under the old delay is gone, in every process and voice.
    if (CompiledCodeUnit* unit = GetCodeUnit()) unit->RefreshVariable(kBuffer, id);
}
