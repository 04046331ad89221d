/*
 * Turns voice events into lanes of four-voice processes and links the code those voices run. The
 * end points reachable from the outputs supply the code: an init buffer, run when a voice starts,
 * and a sample buffer, handed out once per pass. A rebuild lays out the voice data, links and then
 * sets up the voices; a recompile links again over the existing layout. Both fill m_context, from
 * which the variables of new voices are written. Voice events, builds and Stop hold the audio
 * mutex, because they share the voices, end points and buffers.
 */
#include "stream/CInstVoicesToPoly.h"

#include <cstring>
#include <vector>

#include "asm/CVar.h"
#include "asm/CodeFaultRecord.h"
#include "asm/CodeListing.h"
#include "core/CConnectorOut.h"
#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/IPolyStreamEndPoint.h"

namespace {

constexpr std::int32_t kOutputOffsets[] = {0x10A0, 0x10B0, 0x10C0, 0x1010, 0x1020, 0x10D0, 0x10E0, 0x1060};
constexpr std::int32_t kEmptyBufferSize = 16;
// String resources shown when linked code outgrows its buffer.
constexpr UINT kInitCodeTooLarge = 19227;
constexpr UINT kSampleCodeTooLarge = 19228;
constexpr int kListingLines = 400;
constexpr std::int32_t kVoiceSamplePositionGlue = 2;

void AppendGlue(std::int32_t kind, char* code, int* writePosition) {
    if (const CompiledCodeUnit* glue = GetGlueSnippet(kind)) AppendStageCode(*glue, 1, code, writePosition);
}

// A fixed text, assembled once and cached under itself.
void AppendText(const std::string& text, char* code, int* writePosition) {
    // The text is its own cache key, so a later link finds the unit without assembling. If
    // assembling fails, nothing is appended.
    const CompiledCodeUnit* unit = FindCachedCode(text);
    if (!unit) unit = AssembleAndCache(text, text);
    if (unit) AppendStageCode(*unit, 1, code, writePosition);
}

// Writes lane n, or all four lanes, of every variable the section's voices need.
void WriteVariables(const PolySectionContext& context, TriggerId id, std::uint8_t* area, int lane) {
    for (CVar* variable : context.variables) {
        if (lane < 0) variable->WriteData(id, area);
        else variable->WriteLane(id, area, lane);
    }
}

}  // namespace

CInstVoicesToPoly::CInstVoicesToPoly(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_voices(synth) {
    m_context.variables.reserve(1024);
    ResizeExecutableBuffer(&m_initCode, &m_initCodeSize, kEmptyBufferSize);
    ResizeExecutableBuffer(&m_sampleCode, &m_sampleCodeSize, kEmptyBufferSize);
    if (IComponentEngine* engine = AsEngine(synth)) engine->Listeners().AddVoicesToPoly(this);
    RegisterWithModule();
}

CInstVoicesToPoly::~CInstVoicesToPoly() {
    // Voices and end points are let go first, so that none is still attached when the code buffers
    // are freed below.
    CInstVoicesToPoly::Stop();
    UnregisterFromModule();
    FreeExecutableBuffer(&m_initCode, &m_initCodeSize);
    FreeExecutableBuffer(&m_sampleCode, &m_sampleCodeSize);
}

void CInstVoicesToPoly::DetachLinks() {
    CInstVoicesToPoly::Stop();
    UnregisterFromModule();
    CInst::DetachLinks();
}

void CInstVoicesToPoly::ReattachLinks() {
    CInst::ReattachLinks();
    RegisterWithModule();
    // Stop took this component off the listener list, so Start has to put it back. The end points
    // stay empty until the next build.
    CInstVoicesToPoly::Start();
}

void CInstVoicesToPoly::Stop() {
    if (IComponentEngine* synth = GetEngine()) {
        CSingleLock audio(&AudioMutex, true);
        m_voices.Clear();
        synth->Listeners().RemoveVoicesToPoly(this);
        // While the engine is being destroyed the end points are not called, only forgotten below.
        if (!synth->IsDestroying())
            for (IPolyStreamEndPoint* endPoint : m_endPoints) endPoint->DetachVoices(this);
    }
    m_endPoints.clear();
    CInst::Stop();
}

void CInstVoicesToPoly::Start() {
    CInst::Start();
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().AddVoicesToPoly(this);
}

int CInstVoicesToPoly::R2L_GetOffset(TriggerId, WORD index) {
    // Outputs beyond the table report offset 0.
    return index < std::size(kOutputOffsets) ? kOutputOffsets[index] : 0;
}

CString CInstVoicesToPoly::R2L_GetString(TriggerId, WORD) { return m_voices.GetStatusText(); }

// --- Voice events

void CInstVoicesToPoly::L2R_VoiceNew(TriggerId, int voice, BYTE note, BYTE velocity, int tag, IVoices* listener, WORD) {
    // Without end points there is no section to play, so the voice is dropped.
    if (m_endPoints.empty() || !GetSynth()) return;
    CSingleLock audio(&AudioMutex, true);
    int lane = -1;
    // A free lane in a running process is used first. The other lanes may be sounding, so the
    // variables and the init code touch this lane only.
    if (CPolySoundProcess* process = m_voices.FindFreeLane(lane)) {
        process->StartVoice(lane, voice, note, velocity, tag);
        WriteVariables(m_context, NextTriggerId(), process->GetData(), lane);
        RunInitCodeOnLane(process->GetData(), lane);
        return;
    }
    // No lane was free, so a further process is acquired; if there is none, the voice is not
    // started.
    CPolySoundProcess* process = m_voices.AcquireVoiceProcess(listener);
    if (!process) return;
    process->StartVoice(0, voice, note, velocity, tag);
    // The new voice sits in lane 0, but the code works on all four lanes, so lanes 1 to 3 get
    // their voice data too. With no other voice to protect, the variables and the init code can
    // then cover the whole area.
    for (int other = 1; other < 4; ++other) process->WriteVoiceData(other);
    WriteVariables(m_context, NextTriggerId(), process->GetData(), -1);
    if (!m_initCodeEmpty) RunPolyInitCode(process->GetData());
}

void CInstVoicesToPoly::L2R_VoiceAttack(TriggerId, int voice, BYTE note, BYTE velocity, int tag, WORD) {
    CSingleLock audio(&AudioMutex, true);
    int lane = -1;
    // An event for a voice that is no longer found is ignored, here and in the update and release
    // below.
    if (CPolySoundProcess* process = m_voices.FindVoice(voice, lane)) process->RetriggerVoice(lane, note, velocity, tag);
}

void CInstVoicesToPoly::L2R_VoiceUpdate(TriggerId, int voice, BYTE note, BYTE velocity, int tag, WORD) {
    CSingleLock audio(&AudioMutex, true);
    int lane = -1;
    if (CPolySoundProcess* process = m_voices.FindVoice(voice, lane)) process->UpdateVoice(lane, note, velocity, tag);
}

void CInstVoicesToPoly::L2R_VoiceRelease(TriggerId, int voice, BYTE, BYTE, int, WORD) {
    CSingleLock audio(&AudioMutex, true);
    int lane = -1;
    if (CPolySoundProcess* process = m_voices.FindVoice(voice, lane)) process->ReleaseVoice(lane);
}

void CInstVoicesToPoly::ClearVoices() {
    CSingleLock audio(&AudioMutex, true);
    m_voices.Clear();
}

void CInstVoicesToPoly::DropVoicesOf(IVoices* starter) {
    // The second argument decides whether the lock is taken at once; without a synth it is not.
    CSingleLock audio(&AudioMutex, GetSynth() != nullptr);
    m_voices.DropVoicesOf(starter);
}

// Takes no lock itself, unlike ClearVoices and DropVoicesOf.
void CInstVoicesToPoly::RetireFinishedVoices() { m_voices.RetireFinishedVoices(); }

void CInstVoicesToPoly::WritePolyValue(std::int32_t polyOffset, float value) { m_voices.SetValueInVoices(polyOffset, value); }

// --- Building the section

void CInstVoicesToPoly::CollectEndPoints(TriggerId passId) {
    // The set keeps an end point reached through several outputs from being compiled more than
    // once. Those with their own section and inactive ones are then left out.
    std::set<IPolyStreamEndPoint*> found;
    for (const auto& output : m_outputs) output->L2R_GetPolyStreamEndPoints(passId, found);
    m_endPoints.clear();
    for (IPolyStreamEndPoint* endPoint : found)
        if (!endPoint->HasOwnSection() && endPoint->IsActive()) m_endPoints.insert(endPoint);
}

void CInstVoicesToPoly::InitSoundRounds() {
    // The context is emptied before collecting, otherwise entries of the previous build would
    // remain beside the new ones.
    m_context.valueOutputs.clear();
    m_context.variables.clear();
    m_context.envelopes.clear();
    m_context.owner = this;
    m_context.collect = true;
    m_context.firstRound = true;
    m_context.passId = NextTriggerId();
    for (IPolyStreamEndPoint* endPoint : m_endPoints) endPoint->InitSound(m_context.passId, &m_context);
    m_context.firstRound = false;
    // The second round gets its own pass id, so that a check against the last id seen doesn't take
    // it for a repeat of the first.
    m_context.passId = NextTriggerId();
    for (IPolyStreamEndPoint* endPoint : m_endPoints) endPoint->InitSound(m_context.passId, &m_context);
}

void CInstVoicesToPoly::RebuildPolySection(TriggerId passId) {
    IComponentEngine* synth = GetEngine();
    // The pass id is shared with RecompilePolySection, so a pass that has rebuilt the section
    // doesn't recompile it as well.
    if (!synth || !synth->IsAudioActive() || passId == m_buildPass) return;
    m_buildPass = passId;
    CSingleLock audio(&AudioMutex, true);
    // The flag must be cleared again at the end; an early return added between the two calls would
    // leave it set.
    synth->GetRuntime().SetPolyPass(true);
    CollectEndPoints(passId);
    // The running offset starts at the first free slot and is moved on by each end point in turn,
    // so its final value is the size of one process's data.
    int offset = kDataFirstSlot;
    for (IPolyStreamEndPoint* endPoint : m_endPoints) {
        endPoint->AttachVoices(this);
        endPoint->AllocateOffsets(passId, &offset);
    }
    m_polyDataSize = offset;
    // Linking follows the allocation so that the code is compiled against the final offsets. Setup
    // comes last because it needs the context filled by InitSoundRounds and the new data size.
    LinkPolySection(passId);
    InitSoundRounds();
    m_voices.Setup(4, m_context, m_polyDataSize);
    synth->GetRuntime().SetPolyPass(false);
}

void CInstVoicesToPoly::RecompilePolySection(TriggerId passId) {
    IComponentEngine* synth = GetEngine();
    if (!synth || !synth->GetMainSoundProcess() || synth->Session().IsLoading() || synth->IsDestroying() ||
        !synth->IsAudioActive() || passId == m_buildPass)
        return;
    m_buildPass = passId;
    CSingleLock audio(&AudioMutex, true);
    synth->GetRuntime().SetPolyPass(true);
    CollectEndPoints(passId);
    // No offsets are allocated here: m_polyDataSize and the layout stay as the last rebuild left
    // them.
    for (IPolyStreamEndPoint* endPoint : m_endPoints) endPoint->AttachVoices(this);
    LinkPolySection(passId);
    InitSoundRounds();
    m_voices.Setup(0, m_context, 0);
    synth->GetRuntime().SetPolyPass(false);
    // These calls come after the poly pass flag is cleared, so the end points relink outside the
    // poly pass. CodeLinked is thus called a second time, after the one in LinkPolySection.
    for (IPolyStreamEndPoint* endPoint : m_endPoints) {
        endPoint->Relink(passId);
        endPoint->CodeLinked(passId);
    }
    m_voices.RaiseReleasedStages();
}

bool CInstVoicesToPoly::LinkBuffer(TriggerId passId, bool sample, BYTE*& buffer, std::int32_t& size, bool& empty,
                                   UINT overflowMessage) {
    const std::int32_t capacity = GetCodeBufferSize();
    // The old code is gone from here on, so the caller must hold the audio mutex. The code is
    // linked into a buffer of full capacity and cut to its real length at the end.
    FreeExecutableBuffer(&buffer, &size);
    ResizeExecutableBuffer(&buffer, &size, capacity);
    char* code = reinterpret_cast<char*>(buffer);
    int length = 0;
    {
        CodeLinkScope scope(code, capacity);
        AppendGlue(0, code, &length);
        if (sample) AppendGlue(kVoiceSamplePositionGlue, code, &length);
        // The length behind the opening glue is kept, so that empty means the end points added
        // nothing, even though the buffer still holds the glue.
        const int before = length;
        for (IPolyStreamEndPoint* endPoint : m_endPoints) {
            if (sample) {
                // For the sample code each end point appends stage 2, then 1, then 3, before the
                // next end point follows; the init code takes stage 0 alone.
                for (int stage : {2, 1, 3}) endPoint->Compile(passId, stage, code, &length);
            } else {
                endPoint->Compile(passId, 0, code, &length);
            }
        }
        empty = length == before;
        if (sample) AppendText("pop ecx;", code, &length);
        AppendGlue(1, code, &length);
    }
    // The length can exceed the capacity because it goes on counting what no longer fits: 1200
    // bytes for a capacity of 1000 ends here.
    if (length > capacity) {
        // What fitted lacks its end: the buffer returns at once and counts as empty.
        if (capacity > 0) buffer[0] = 0xC3;
        empty = true;
        AfxMessageBox(ResourceString(overflowMessage).GetString(), MB_OK);
        return false;
    }
    ResizeExecutableBuffer(&buffer, &size, length);
    return true;
}

void CInstVoicesToPoly::LinkPolySection(TriggerId passId) {
    LinkBuffer(passId, true, m_sampleCode, m_sampleCodeSize, m_sampleCodeEmpty, kSampleCodeTooLarge);
    // The built flags are set even after an overflow; they say that a link was tried, while the
    // empty flags say whether there is code to run.
    m_sampleCodeBuilt = true;
    LinkBuffer(passId, false, m_initCode, m_initCodeSize, m_initCodeEmpty, kInitCodeTooLarge);
    m_initCodeBuilt = true;
    // The end points are told only once both buffers are in place.
    for (IPolyStreamEndPoint* endPoint : m_endPoints) endPoint->CodeLinked(passId);
}

void CInstVoicesToPoly::ForgetEndPoint(IPolyStreamEndPoint* endPoint) {
    CSingleLock audio(&AudioMutex, GetSynth() != nullptr);
    m_endPoints.erase(endPoint);
}

const BYTE* CInstVoicesToPoly::TakeSampleCodeForPass(TriggerId passId) {
    // The first caller in a pass gets the code and later ones get null, so the section is entered
    // once however many callers ask.
    if (passId == m_sampleCodePass) return nullptr;
    m_sampleCodePass = passId;
    return m_sampleCode;
}

void CInstVoicesToPoly::RunPolyInitCode(std::uint8_t* area) {
    if (m_initCode) RunGeneratedCode(m_initCode, m_initCodeSize, 0, area);
}

void CInstVoicesToPoly::RunInitCodeOnLane(std::uint8_t* area, int lane) {
    if (m_initCodeEmpty || !area) return;
    // A negative lane means the whole area, which needs no copy.
    if (lane < 0) {
        RunPolyInitCode(area);
        return;
    }
    const std::int32_t size = m_polyDataSize;
    // The init code works on all four lanes, so running it on the live area would reset voices
    // already sounding. It runs on a copy, from which only the new lane is taken back.
    if (size <= 0 || lane > 3) return;
    // A 16-byte-aligned copy: generated code reads the area with aligned loads.
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(size) + 16);
    // Rounds up to the next multiple of 16: an address ending in 0x08 moves to the one ending in
    // 0x10. The 16 spare bytes leave room for the shift.
    auto* aligned = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(copy.data()) + 15) & ~std::uintptr_t{15});
    std::memcpy(aligned, area, static_cast<std::size_t>(size));
    RunPolyInitCode(aligned);
    // Each 16-byte row holds four floats, one per lane. For lane 2 and 64 bytes this copies bytes
    // 8 to 11, 24 to 27, 40 to 43 and 56 to 59; an incomplete last row is left alone.
    for (std::int32_t row = 0; row + 16 <= size; row += 16) std::memcpy(area + row + 4 * lane, aligned + row + 4 * lane, 4);
}

CString CInstVoicesToPoly::GetCodeListing() const {
    if (!m_sampleCodeBuilt) return "No compiled yet";
    CString text;
    text.Format("Data Size=%d\r\nInit Code Size=%d\r\nCode Size=%d\r\n", m_polyDataSize, m_initCodeSize, m_sampleCodeSize);
    text += "***** Init ***** \r\n";
    // The line limit applies to each of the two listings separately.
    text += DisassembleCode(m_initCode, m_initCodeSize, 0, kListingLines);
    text += "\r\n***** Sample Rate ***** \r\n";
    text += DisassembleCode(m_sampleCode, m_sampleCodeSize, 0, kListingLines);
    return text;
}
