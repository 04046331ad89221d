/*
 * Joins a mono and a poly section through m_value, whose address is bound into two separate code
 * units: one writes the buffer, the other reads it. As a registered end point the component is
 * driven through AllocateOffsets, Compile and InitData for the mono side, while the poly section
 * reaches it through the R2L_ methods of its output. A pass may arrive by several paths, so the
 * steps keep separate pass stamps and do their work on the first visit only.
 */
#include "stream/CInstStreamMonoToPoly.h"

#include <algorithm>
#include <string>

#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/PassStamps.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/PolySectionContext.h"

namespace {

// One stamp per stage lets the same pass id visit stages 0 to 3 once each. Other stage numbers are
// refused before the array is indexed.
bool FirstVisitOfStage(TriggerId (&stored)[4], int stage, TriggerId passId) {
    return stage >= 0 && stage < 4 && FirstVisit(stored[stage], passId);
}

// Hands out a clone because symbols and offsets are written into the unit, and the cached one is
// shared by everyone using the key. Null when the text can't be assembled.
std::unique_ptr<CompiledCodeUnit> CachedClone(const std::string& key, const std::string& text) {
    const CompiledCodeUnit* cached = FindCachedCode(key);
    if (!cached) cached = AssembleAndCache(key, text);
    return cached ? cached->Clone() : nullptr;
}

// shufps with 0 spreads lane 0 over all four lanes, so the poly side can copy the buffer whole.
const std::string kMonoText = "__const p_value;movaps xmm0,in;shufps xmm0,xmm0,0;mov rax,p_value;movaps [rax],xmm0;";
const std::string kPolyText = "__const p_value;mov rax,p_value;movaps xmm0,[rax];movaps out,xmm0;";

}  // namespace

CInstStreamMonoToPoly::CInstStreamMonoToPoly(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Without a synth both units stay null, and the passes below check for that before using them.
    if (synth) {
        CSingleLock audio(&AudioMutex, true);
        // The buffer is a member, so the bound code relies on this object staying at its address.
        const auto buffer = reinterpret_cast<std::uintptr_t>(m_value.data());
        if ((m_monoUnit = CachedClone("CInstStreamMonoToPolyM", kMonoText))) m_monoUnit->BindSymbol("p_value", buffer);
        if ((m_polyUnit = CachedClone("CInstStreamMonoToPolyP", kPolyText))) m_polyUnit->BindSymbol("p_value", buffer);
    }
    RegisterEndPoint();
    RegisterWithModule();
}

CInstStreamMonoToPoly::~CInstStreamMonoToPoly() {
    UnregisterEndPoint();
    UnregisterFromModule();
}

void CInstStreamMonoToPoly::RegisterEndPoint() {
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().AddStreamEndPoint(this);
}

void CInstStreamMonoToPoly::UnregisterEndPoint() {
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemoveStreamEndPoint(this);
}

// The end point leaves the engine's list before its links go, and ReattachLinks adds it back only
// after they return. Stop and Start keep the same order around the base calls.
void CInstStreamMonoToPoly::DetachLinks() {
    UnregisterEndPoint();
    CInst::DetachLinks();
}

void CInstStreamMonoToPoly::ReattachLinks() {
    CInst::ReattachLinks();
    RegisterEndPoint();
}

void CInstStreamMonoToPoly::Stop() {
    UnregisterEndPoint();
    CInst::Stop();
}

void CInstStreamMonoToPoly::Start() {
    CInst::Start();
    RegisterEndPoint();
}

// --- The mono side

void CInstStreamMonoToPoly::AllocateOffsets(TriggerId passId, int* offset) {
    if (!m_monoUnit || m_inputs.empty() || !FirstVisit(m_monoAllocationPass, passId)) return;
    // The input must claim its slot first; only then can its offset be asked for and written into
    // "in".
    m_inputs[0]->R2L_AllocateOffsets(passId, offset);
    m_monoUnit->SetVariableOffset("in", m_inputs[0]->R2L_GetOffset(passId));
}

void CInstStreamMonoToPoly::Compile(TriggerId passId, int stage, char* code, int* writePosition) {
    if (m_inputs.empty() || !FirstVisitOfStage(m_monoCompilePasses, stage, passId)) return;
    // Upstream code goes in first, because the mono code reads "in" after the input has written
    // it.
    m_inputs[0]->R2L_Compile(passId, stage, code, writePosition);
    if (m_monoUnit) AppendStageCode(*m_monoUnit, stage, code, writePosition);
}

void CInstStreamMonoToPoly::InitData(TriggerId passId, CMonoSoundProcess* process) {
    if (m_inputs.empty() || !FirstVisit(m_monoDataPass, passId)) return;
    m_inputs[0]->R2L_InitData(passId, process);
}

// --- The poly side

void CInstStreamMonoToPoly::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    if (!offset || !FirstVisit(m_allocationPass, passId)) return;
    if (m_polyUnit) m_polyUnit->SetVariableOffset("out", *offset);
    // The output takes the incoming offset and reserves 32 bytes: 64 on entry gives offset 64 and
    // leaves 96.
    m_outputOffset = *offset;
    *offset += 32;
}

int CInstStreamMonoToPoly::R2L_GetOffset(TriggerId, WORD) { return m_outputOffset; }

void CInstStreamMonoToPoly::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    // The input belongs to the mono section: it is compiled there.
    if (!FirstVisitOfStage(m_compilePasses, stage, passId)) return;
    if (m_polyUnit) AppendStageCode(*m_polyUnit, stage, code, writePosition);
}

void CInstStreamMonoToPoly::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD) {
    if (!FirstVisit(m_soundPass, passId) || !m_polyUnit || !context) return;
    // "out" is added only when the context doesn't list it yet, so the list holds it once.
    if (CVar* out = m_polyUnit->FindVariable("out"))
        if (std::find(context->variables.begin(), context->variables.end(), out) == context->variables.end())
            context->variables.push_back(out);
}

void CInstStreamMonoToPoly::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // Runs on repeat visits too; the stamp guards only what follows.
    SetSoundProcess(process);
    if (!FirstVisit(m_dataPass, passId) || !m_polyUnit || !m_monoUnit || !process) return;
    m_monoUnit->AddSoundProcess(process);
}

void CInstStreamMonoToPoly::L2R_OffsetChange(TriggerId passId, CInst*, WORD) {
    // Only the mono "in" follows the move. The poly output has a slot of its own, so nothing is
    // passed on.
    if (!m_monoUnit || m_inputs.empty() || !FirstVisit(m_offsetChangePass, passId)) return;
    m_monoUnit->SetVariableOffset("in", m_inputs[0]->R2L_GetOffset(passId));
}

void CInstStreamMonoToPoly::L2R_StreamReLink(TriggerId passId, WORD) {
    if (IComponentEngine* synth = GetEngine()) synth->RelinkAudioOutput(passId);
}

// Active whatever is linked to the output, since the mono side is an end point itself.
bool CInstStreamMonoToPoly::L2R_StreamIsActive(TriggerId, WORD) { return true; }

void CInstStreamMonoToPoly::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints,
                                                       WORD) {
    // Both directions share this stamp. The walk goes through outputs and inputs alike, and
    // without it two linked components would call each other endlessly.
    if (!FirstVisit(m_endPointPass, passId)) return;
    for (const auto& output : m_outputs) output->L2R_GetPolyStreamEndPoints(passId, endPoints);
    for (const auto& input : m_inputs) input->R2L_GetPolyStreamEndPoints(passId, endPoints);
}

void CInstStreamMonoToPoly::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints,
                                                       WORD) {
    if (!FirstVisit(m_endPointPass, passId)) return;
    for (const auto& input : m_inputs) input->R2L_GetPolyStreamEndPoints(passId, endPoints);
    for (const auto& output : m_outputs) output->L2R_GetPolyStreamEndPoints(passId, endPoints);
}
