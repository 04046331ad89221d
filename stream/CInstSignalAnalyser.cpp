/*
 * Compiles the code feeding input 0, runs it in a private voice and publishes what it measured. A
 * trigger takes AudioMutex, raises the poly pass flag and uses one pass id for relinking, offset
 * allocation and compiling. LinkBuffer fills the two buffers, CompileAndInit builds the voice
 * data, and Analyse runs the code and swaps in the result arrays before it sends the outputs.
 * m_ready gates both the listing and the run: it is raised after linking and dropped when the
 * links are detached.
 */
#include "stream/CInstSignalAnalyser.h"

#include <x86intrin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "asm/CVar.h"
#include "asm/CodeFaultRecord.h"
#include "asm/CodeListing.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CModuleContents.h"
#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "streamcode/CPolySoundProcessList.h"
#include "streamcode/CProcessDataArea.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/PolySectionContext.h"

namespace {

constexpr int kListingLines = 400;
constexpr std::int32_t kChannelMaskOffset = 0x1050;
constexpr ConnectorTypeId kPolyType = 5;
const char* const kTooLarge = "CInstSignalAnalyser::PolyStreamEndPointCompileAndInit> error: using more than 90000 bytes";

// Value outputs report their offsets inside the voice data while the flag is raised.
class PolyPassScope {
public:
    // Keeps the earlier flag value instead of assuming false, so a scope opened inside another
    // leaves the flag raised when it ends.
    explicit PolyPassScope(IComponentEngine& synth) : m_synth(synth), m_saved(synth.GetRuntime().IsPolyPass()) { synth.GetRuntime().SetPolyPass(true); }
    ~PolyPassScope() { m_synth.GetRuntime().SetPolyPass(m_saved); }
    PolyPassScope(const PolyPassScope&) = delete;
    PolyPassScope& operator=(const PolyPassScope&) = delete;

private:
    IComponentEngine& m_synth;
    bool m_saved;
};

void AppendGlue(std::int32_t kind, char* code, int* writePosition) {
    if (const CompiledCodeUnit* glue = GetGlueSnippet(kind)) AppendStageCode(*glue, 1, code, writePosition);
}

// 0xC3 is the x86 near return, so a call into a buffer that holds no compiled code yet comes
// straight back.
void FillWithReturns(BYTE* buffer, std::int32_t size) {
    if (buffer && size > 0) std::memset(buffer, 0xC3, static_cast<std::size_t>(size));
}

}  // namespace

CInstSignalAnalyser::CInstSignalAnalyser(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    ResizeExecutableBuffer(&m_sampleCode, &m_sampleCodeCapacity, kBufferSize);
    ResizeExecutableBuffer(&m_initCode, &m_initCodeCapacity, kBufferSize);
    FillWithReturns(m_sampleCode, m_sampleCodeCapacity);
    FillWithReturns(m_initCode, m_initCodeCapacity);
    AddToAfterLoadList();
}

CInstSignalAnalyser::~CInstSignalAnalyser() {
    m_ready = false;
    FreeExecutableBuffer(&m_sampleCode, &m_sampleCodeCapacity);
    FreeExecutableBuffer(&m_initCode, &m_initCodeCapacity);
}

// From here until the next compile GetListing answers an empty text and Analyse does nothing.
void CInstSignalAnalyser::DetachLinks() {
    m_ready = false;
    CInst::DetachLinks();
}

void CInstSignalAnalyser::OnLoaded() { L2R_ReLink(NextTriggerId(), 0); }

bool CInstSignalAnalyser::TriggersOnLinkChange(WORD) { return false; }

std::int32_t CInstSignalAnalyser::R2L_GetInt(TriggerId, WORD) { return 0; }

CString CInstSignalAnalyser::R2L_GetString(TriggerId, WORD) { return GetListing(); }

// The caller gets the member itself, so a later analysis changes what the pointer shows. Output 1
// carries text and answers null here.
std::vector<float>* CInstSignalAnalyser::R2L_GetFloatArray(TriggerId, WORD index) {
    if (index == 0) return &m_values;
    if (index == 2) return &m_cycles;
    return nullptr;
}

void CInstSignalAnalyser::L2R_TriggerId(TriggerId, WORD index) {
    IComponentEngine* synth = GetEngine();
    if (index != 2 || !synth) return;
    CSingleLock audio(&AudioMutex, true);
    // Declared after the lock, so the flag is restored while AudioMutex is still held.
    PolyPassScope polyPass(*synth);
    const TriggerId passId = NextTriggerId();
    L2R_ReLink(passId, 0);
    CompileAndInit(passId);
}

void CInstSignalAnalyser::L2R_ReLink(TriggerId id, WORD) {
    // A second arrival with the same id stops here, so a relink that comes round again in one pass
    // does no further work.
    if (id == m_relinkPass) return;
    m_relinkPass = id;
    // Only while it is in its module: type-adaptive sources upstream take the poly type.
    if (!m_parent || AsModule(*m_parent).GetContents().GetComponent(GetIndex()) != this) return;
    if (CConnectorIn* input = InputAt(0)) input->R2L_SetInOutType(NextTriggerId(), kPolyType);
}

void CInstSignalAnalyser::L2R_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) {
    if (index == 0) endPoints.insert(this);
}

bool CInstSignalAnalyser::LinkBuffer(TriggerId passId, BYTE* buffer, std::int32_t& length, bool sample) {
    CConnectorIn* input = InputAt(0);
    char* code = reinterpret_cast<char*>(buffer);
    int position = 0;
    {
        // Nothing that would pass the buffer's end is written.
        CodeLinkScope scope(code, kBufferSize);
        AppendGlue(0, code, &position);
        if (input) {
            if (sample) {
                // The per-sample buffer takes stages 2, 1 and 3 in this order, while the init
                // buffer takes stage 0 alone. Either way the code sits between glue snippets 0 and
                // 1.
                for (int stage : {2, 1, 3}) input->R2L_Compile(passId, stage, code, &position);
            } else {
                input->R2L_Compile(passId, 0, code, &position);
            }
        }
        AppendGlue(1, code, &position);
    }
    // The two limits act separately: 95000 bytes brings up the message but the code still runs,
    // while 130000 bytes brings up the message and then fails the second test.
    if (position > kWarningSize) AfxMessageBox(kTooLarge, MB_OK);
    if (position > kBufferSize) {
        // What fitted lacks its end: the buffer returns at once and is never run.
        buffer[0] = 0xC3;
        length = 1;
        return false;
    }
    length = position;
    return true;
}

void CInstSignalAnalyser::CompileAndInit(TriggerId passId) {
    IComponentEngine* synth = GetEngine();
    CConnectorIn* input = InputAt(0);
    if (!synth || !input || !m_sampleCode || !m_initCode) return;
    // Offsets are handed out before linking, under the same pass id. Afterwards offset is the end
    // of the voice data in use, which sizes the voice and bounds the read in Analyse.
    int offset = kDataFirstSlot;
    input->R2L_AllocateOffsets(passId, &offset);
    m_sampleCodeFits = LinkBuffer(passId, m_sampleCode, m_sampleCodeLength, true);
    m_initCodeFits = LinkBuffer(passId, m_initCode, m_initCodeLength, false);
    m_ready = true;
    // Sent once m_ready is true, as the listing would be empty otherwise, and before the voice is
    // built, so it is offered even when no voice data can be had.
    if (CConnectorOut* listing = OutputAt(1)) listing->Send(passId);

    CPolySoundProcessList voices(GetSynth());
    PolySectionContext context;
    context.collect = true;
    context.passId = passId;
    input->R2L_InitSound(passId, &context);
    voices.Setup(1, context, offset);
    CPolySoundProcess* process = voices.AcquireVoiceProcess(nullptr);
    std::uint8_t* data = process ? process->GetData() : nullptr;
    if (!data || !process->GetArea().Holds(kChannelMaskOffset, 16)) return;
    const TriggerId writeId = NextTriggerId();
    // The variables gathered by R2L_InitSound put their starting values into the voice data before
    // any code runs on it.
    for (CVar* variable : context.variables) variable->WriteData(writeId, data);
    const std::uint32_t masks[4] = {0xFFFFFFFFu, 0, 0, 0};
    std::memcpy(data + kChannelMaskOffset, masks, sizeof masks);
    Analyse(data, offset, passId);
}

void CInstSignalAnalyser::Analyse(std::uint8_t* data, std::int32_t dataSize, TriggerId passId) {
    if (!m_ready) return;
    CConnectorIn* samples = InputAt(1);
    const std::int32_t requested = samples ? samples->R2L_GetInt(NextTriggerId()) : 0;
    // No samples input, zero or a negative count gives one sample, so the arrays are never empty
    // after a run.
    const std::int32_t n = std::clamp(requested, 1, kMaxSamples);
    m_sampleCount = n;
    std::vector<float> values, cycles;
    // The results are built in locals: if memory runs out, m_values and m_cycles keep the previous
    // run.
    try {
        values.resize(static_cast<std::size_t>(n));
        cycles.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return;
    }
    const int offset = InputAt(0)->R2L_GetOffset(passId);
    // The four bytes of the float must lie inside the data: with dataSize 400 the last accepted
    // offset is 396. Otherwise the values stay at the zeros that resize gave them.
    const bool valueInArea = offset >= 0 && offset <= dataSize - 4;
    {
        // One guarded run: a fault is recorded and, in the editing run mode, ends the calls.
        GeneratedCodeRun run;
        if (m_initCodeFits) run.Call(m_initCode, m_initCodeLength, 0, data);
        for (std::int32_t j = 0; j < n; ++j) {
            // The count spans the whole run.Call, so its own overhead is part of the figure.
            const unsigned long long start = __rdtsc();
            if (m_sampleCodeFits) run.Call(m_sampleCode, m_sampleCodeLength, j, data);
            cycles[static_cast<std::size_t>(j)] = static_cast<float>(__rdtsc() - start);
            if (valueInArea) std::memcpy(&values[static_cast<std::size_t>(j)], data + offset, sizeof(float));
        }
    }
    // Both arrays are in place before either output is sent, so a receiver of one that reads the
    // other gets the same run.
    m_values.swap(values);
    m_cycles.swap(cycles);
    const TriggerId id = NextTriggerId();
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    if (CConnectorOut* output = OutputAt(2)) output->Send(id);
}

// A buffer whose code did not fit has length 1, so its part covers just the return instruction.
CString CInstSignalAnalyser::GetListing() const {
    if (!m_ready) return CString();
    CString text = "***** Init ***** \r\n";
    text += DisassembleCode(m_initCode, m_initCodeLength, 0, kListingLines);
    text += "\r\n***** Sample Rate ***** \r\n";
    text += DisassembleCode(m_sampleCode, m_sampleCodeLength, 0, kListingLines);
    return text;
}
