/*
 * Links the section ending in an output component into callable machine code and runs that code
 * once per sample. Rebuild drives a full pass: the inputs and the engine's stream end points claim
 * offsets, a process of that size is created, then code, data and init code follow. ProcessSamples
 * later calls the linked sample code on the same data area and hands each index to WriteSample.
 * The m_codeReady flag ties the two halves together: BuildCode sets it only when both buffers fit,
 * and the runs return early without it.
 */
#include "streamcode/IAudioOutputProcessing.h"

#include <cstring>

#include "asm/CodeFaultRecord.h"
#include "asm/WaveTable.h"
#include "core/CConnectorIn.h"
#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "core/PlaybackInfo.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSampleClock.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CProcessDataArea.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"

namespace {

// ProcessSamples subtracts this at the end of a block once the counter has passed it:
// 1,000,000,005 becomes 5, while exactly 1,000,000,000 stays. That keeps the counter far from
// 2,147,483,647, the limit of its type.
constexpr std::int32_t kCounterFold = 1000000000;
constexpr UINT kSampleCodeTooLarge = 19230;
constexpr UINT kInitCodeTooLarge = 19231;
constexpr BYTE kReturnInstruction = 0xC3;

enum GlueKind : std::int32_t { GluePrologue = 0, GlueEpilogue = 1, GlueProbe = 3 };

// Glue is appended as stage 1 code whatever stages are being linked, so the init buffer gets the
// same prologue and epilogue as the sample buffer. A kind without a snippet yields null and adds
// nothing.
void AppendGlue(GlueKind kind, char* code, int* writePosition) {
    if (const CompiledCodeUnit* glue = GetGlueSnippet(kind)) AppendStageCode(*glue, 1, code, writePosition);
}

CSynth* OwnerSynth(CInst* owner) { return owner ? owner->GetSynth() : nullptr; }

void StoreFramePosition(std::uint8_t* data, std::int32_t position) {
    const float value = static_cast<float>(position);
    std::memcpy(data + kDataFramePosition, &value, sizeof value);
}

}  // namespace

IAudioOutputProcessing::IAudioOutputProcessing() = default;

IAudioOutputProcessing::~IAudioOutputProcessing() { FreeCode(); }

void IAudioOutputProcessing::ResetSoundProcess() {
    if (CMonoSoundProcess* process = GetSoundProcess()) process->Reset();
}

// Without an engine m_process stays null, and that null is handed to the owner, so the owner does
// not keep the process just destroyed. Listeners are told last, when the owner already has the new
// process.
CMonoSoundProcess* IAudioOutputProcessing::CreateSoundProcess(std::int32_t size) {
    m_process.reset();
    CInst* owner = GetOwner();
    CSynth* synth = OwnerSynth(owner);
    if (synth) m_process = std::make_unique<CMonoSoundProcess>(synth, size);
    if (owner) owner->SetSoundProcess(m_process.get());
    if (synth) AsEngine(synth)->Listeners().NotifyMainSoundProcessListeners();
    return m_process.get();
}

void IAudioOutputProcessing::ResetChannelMask() {
    if (!m_process) return;
    CProcessDataArea& area = m_process->GetDataAreaRecord();
    if (area.Holds(kDataChannelMask, 16)) std::memset(area.GetBlock() + kDataChannelMask, 0xFF, 16);
}

void IAudioOutputProcessing::Rebuild(TriggerId passId) {
    CInst* owner = GetOwner();
    IComponentEngine* synth = owner ? owner->GetEngine() : nullptr;
    if (!synth) return;
    int offset = kDataFirstSlot;
    for (std::size_t i = 0; i < owner->GetInputCount(); ++i)
        if (auto* input = static_cast<CConnectorIn*>(owner->GetInputConnector(static_cast<int>(i))))
            input->R2L_AllocateOffsets(passId, &offset);
    synth->Listeners().AllocateStreamEndPointOffsets(passId, &offset);
    // The running offset has passed every claimed slot by now, so it is the size the new area
    // needs. Code and data depend on these offsets and come after.
    CreateSoundProcess(offset);
    m_sampleCounter = 0;
    ResetChannelMask();
    BuildCode(passId);
    InitData(passId);
    RunInitCode();
}

// The stage loop is the outer one, so one stage of all inputs and end points is complete before
// the next begins. The owner must not be null; BuildCode checks that before calling. Buffer and
// size are references because resizing may replace the mapping.
bool IAudioOutputProcessing::LinkBuffer(TriggerId passId, const int* stages, int stageCount, BYTE*& buffer,
                                        std::int32_t& size, UINT overflowMessage) {
    CInst* owner = GetOwner();
    IComponentEngine* synth = owner ? owner->GetEngine() : nullptr;
    const std::int32_t capacity = GetCodeBufferSize();
    // A fresh mapping: the old code is not worth copying.
    FreeExecutableBuffer(&buffer, &size);
    ResizeExecutableBuffer(&buffer, &size, capacity);
    if (capacity > 0) buffer[0] = kReturnInstruction;
    char* code = reinterpret_cast<char*>(buffer);
    int length = 0;
    {
        CodeLinkScope scope(code, capacity);
        AppendGlue(GluePrologue, code, &length);
        for (int s = 0; s < stageCount; ++s) {
            for (std::size_t i = 0; i < owner->GetInputCount(); ++i)
                if (auto* input = static_cast<CConnectorIn*>(owner->GetInputConnector(static_cast<int>(i))))
                    input->R2L_Compile(passId, stages[s], code, &length);
            if (synth) synth->Listeners().CompileStreamEndPoints(passId, stages[s], code, &length);
        }
        if (IsEditingEnvironment()) AppendGlue(GlueProbe, code, &length);
        AppendGlue(GlueEpilogue, code, &length);
    }
    if (length > capacity) {
        // What fitted lacks its end; a call of the buffer returns at once.
        if (capacity > 0) buffer[0] = kReturnInstruction;
        AfxMessageBox(ResourceString(overflowMessage).GetString(), MB_OK);
        return false;
    }
    ResizeExecutableBuffer(&buffer, &size, length);
    return true;
}

// Ready is cleared first, so an early return leaves the section unable to run. Both buffers are
// linked before the results are combined, so an overflow of the sample code does not hide one of
// the init code.
void IAudioOutputProcessing::BuildCode(TriggerId passId) {
    m_codeReady = false;
    if (!m_process || !GetOwner()) return;
    // Generated code reads the band-limited tables in place.
    WaitForWaveTables();
    static constexpr int kSampleStages[] = {2, 1, 3};
    static constexpr int kInitStages[] = {0};
    const bool sampleFits = LinkBuffer(passId, kSampleStages, 3, m_sampleCode, m_sampleCodeSize, kSampleCodeTooLarge);
    const bool initFits = LinkBuffer(passId, kInitStages, 1, m_initCode, m_initCodeSize, kInitCodeTooLarge);
    m_codeReady = sampleFits && initFits;
}

void IAudioOutputProcessing::InitData(TriggerId passId) {
    CInst* owner = GetOwner();
    if (!m_process || !owner) return;
    for (std::size_t i = 0; i < owner->GetInputCount(); ++i)
        if (auto* input = static_cast<CConnectorIn*>(owner->GetInputConnector(static_cast<int>(i))))
            input->R2L_InitData(passId, m_process.get());
    if (IComponentEngine* synth = owner->GetEngine()) synth->Listeners().InitStreamEndPointData(passId, m_process.get());
}

void IAudioOutputProcessing::RunInitCode() {
    if (!m_initCode || !m_process || !m_codeReady) return;
    RunGeneratedCode(m_initCode, m_initCodeSize, m_sampleCounter, m_process->GetDataArea());
}

// With the transport playing at position 100 and three frames, the samples see 100, 101 and 102,
// and 103 goes to the clock; stopped, all three see 100. The position is stored before the first
// call and again after each write, so the code of a sample reads its own position. The counter
// advances in both cases.
void IAudioOutputProcessing::ProcessSamples(std::int32_t start, std::int32_t frames, int channels, bool) {
    CInst* owner = GetOwner();
    IComponentEngine* synth = owner ? owner->GetEngine() : nullptr;
    if (!synth) return;
    CSingleLock audio(&AudioMutex, true);
    const bool playing = synth->GetRuntime().m_playing;
    if (!m_codeReady || !m_process || frames <= 0) return;
    std::uint8_t* const data = m_process->GetDataArea();
    const void* const code = m_sampleCode;
    const std::int32_t codeSize = m_sampleCodeSize;
    std::int32_t counter = m_sampleCounter;
    std::int32_t position = synth->Clock().GetSamplePosition();
    StoreFramePosition(data, position);
    GeneratedCodeRun run;
    if (playing) {
        const double beatsPerSample = synth->Clock().GetBeatsPerSample();
        for (std::int32_t k = 0; k < frames; ++k) {
            run.Call(code, codeSize, counter++, data);
            WriteSample(start + k, channels);
            AdvancePlaybackPpqPosition(beatsPerSample);
            StoreFramePosition(data, ++position);
        }
        synth->Clock().SetSamplePosition(position);
    } else {
        for (std::int32_t k = 0; k < frames; ++k) {
            run.Call(code, codeSize, counter++, data);
            WriteSample(start + k, channels);
        }
    }
    m_sampleCounter = counter > kCounterFold ? counter - kCounterFold : counter;
}

void IAudioOutputProcessing::FreeCode() {
    m_codeReady = false;
    // Compared before the process is destroyed: the owner's pointer is cleared only while it names
    // this process, and another one set since then stays.
    if (CInst* owner = GetOwner(); owner && owner->GetSoundProcess() == m_process.get()) owner->SetSoundProcess(nullptr);
    m_process.reset();
    FreeExecutableBuffer(&m_sampleCode, &m_sampleCodeSize);
    FreeExecutableBuffer(&m_initCode, &m_initCodeSize);
}
