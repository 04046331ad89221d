/*
 * Links a poly section to the mono section: calls about the voices go on to input 0, while the
 * mono passes place, compile and initialise this component's own code. In a mono pass, offsets are
 * allocated first, since compiling and data setup rely on them. Compiling takes the poly section's
 * code pointer into m_polyCode, which the mono code reaches through the bound address of that
 * member. Attaching or detaching voices swaps the voice table in use and binds it again. Pass
 * stamps keep the work to one visit per pass.
 */
#include "stream/CInstStreamPolyToMonoBase.h"

#include <string_view>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/PassStamps.h"
#include "platform/win32/Sync.h"
#include "stream/CInstVoicesToPoly.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"

namespace {

std::string_view VariableName(const CVar& variable) {
    return {variable.GetName().GetString(), static_cast<std::size_t>(variable.GetName().GetLength())};
}

}  // namespace

CInstStreamPolyToMonoBase::CInstStreamPolyToMonoBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                     WORD y)
    : CInst(typeId, synth, parent, x, y) {
    RegisterWithModule();
    AddToAfterLoadList();
}

CInstStreamPolyToMonoBase::~CInstStreamPolyToMonoBase() {
    // A section being torn down with the engine may be gone already.
    if (m_attached && !IsSynthBeingDestroyed()) m_attached->ForgetEndPoint(this);
    UnregisterFromModule();
}

void CInstStreamPolyToMonoBase::ObtainUnit(const std::string& key, const std::string& text) {
    const CompiledCodeUnit* cached = FindCachedCode(key);
    if (!cached) cached = AssembleAndCache(key, text);
    // Offsets and addresses are bound per component, so each works on its own clone and the cached
    // unit stays unchanged. If assembly fails, m_code stays null, which the later methods check
    // for.
    if (cached) m_code = cached->Clone();
    BindVoiceTable();
    BindConstant("p_codeMem", &m_polyCode);
}

void CInstStreamPolyToMonoBase::BindConstant(const char* name, const void* address) {
    if (m_code) m_code->BindSymbol(name, reinterpret_cast<std::uintptr_t>(address));
}

void CInstStreamPolyToMonoBase::BindVoiceTable() {
    if (m_attached) {
        m_table = &m_attached->GetVoices().GetTable();
    } else {
        // With no section attached, the names are bound to an own table with count 0, so the
        // addresses stay valid and p_nProcesses leads to zero voices.
        m_ownTable.count = 0;
        m_table = &m_ownTable;
    }
    BindConstant("p_dataMems", m_table->areas);
    BindConstant("p_nProcesses", &m_table->count);
}

void CInstStreamPolyToMonoBase::OnLoaded() {
    if (!GetSynth()) return;
    const TriggerId id = NextTriggerId();
    L2R_ReLink(id, 0);
    // Lets a subclass read a parameter on input 1 once loading is done, as the hop length is.
    if (m_inputs.size() > 1) L2R_TriggerId(id, 1);
}

void CInstStreamPolyToMonoBase::L2R_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>& endPoints,
                                                           WORD index) {
    // The flood ends here: the output belongs to the mono section.
    if (index == 0) endPoints.insert(this);
}

// --- The poly side

void CInstStreamPolyToMonoBase::AttachVoices(CInstVoicesToPoly* voices) {
    m_attached = voices;
    BindVoiceTable();
}

void CInstStreamPolyToMonoBase::DetachVoices(CInstVoicesToPoly* voices) {
    // A section that is no longer the attached one must not undo a newer attachment.
    if (voices != m_attached) return;
    m_attached = nullptr;
    // The code pointer came from the section now leaving, so it is dropped together with it.
    m_polyCode = nullptr;
    BindVoiceTable();
}

bool CInstStreamPolyToMonoBase::IsActive() {
    return !m_outputs.empty() && m_outputs[0]->L2R_StreamIsActive(NextTriggerId());
}

void CInstStreamPolyToMonoBase::AllocateOffsets(TriggerId passId, int* offset) {
    if (!m_inputs.empty()) m_inputs[0]->R2L_AllocateOffsets(passId, offset);
}

void CInstStreamPolyToMonoBase::InitSound(TriggerId passId, PolySectionContext* context) {
    if (!m_inputs.empty()) m_inputs[0]->R2L_InitSound(passId, context);
}

void CInstStreamPolyToMonoBase::Compile(TriggerId passId, int stage, char* code, int* writePosition) {
    if (!m_inputs.empty()) m_inputs[0]->R2L_Compile(passId, stage, code, writePosition);
}

void CInstStreamPolyToMonoBase::Relink(TriggerId passId) {
    if (!m_outputs.empty()) m_outputs[0]->L2R_StreamReLink(passId);
}

void CInstStreamPolyToMonoBase::CodeLinked(TriggerId passId) {
    BindVoiceTable();
    if (m_outputs.size() >= 2) m_outputs[1]->Send(passId);
}

// --- The mono side

void CInstStreamPolyToMonoBase::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // The null test comes first, so a call without an offset does not use up the pass. The stamp
    // matters because a second visit would reserve the space again.
    if (!offset || !FirstVisit(m_allocationPass, passId)) return;
    // The output takes the first 16 bytes and the variables follow: from an offset of 64, the
    // output is at 64 and the first variable at 80.
    m_outputOffset = *offset;
    *offset += 16;
    if (!m_code) return;
    m_code->SetVariableOffset("outMono", m_outputOffset);
    BindExtraSymbols(passId);
    for (int v = 0; v < m_code->GetVariableCount(); ++v) {
        CVar* variable = m_code->GetVariable(v);
        const std::string_view name = VariableName(*variable);
        // Ports get no space here: inPoly lies in the voice areas and outMono is already placed. A
        // text must therefore not give a local variable a name that starts with "in" or "out".
        if (name.substr(0, 2) == "in" || name.substr(0, 3) == "out") continue;
        m_code->SetVariableOffset(name, *offset);
        *offset += variable->GetByteSize();
    }
}

void CInstStreamPolyToMonoBase::R2L_Compile(TriggerId passId, int, char* code, int* writePosition, WORD) {
    // One stamp for every stage: the code goes in once, at the first stage the linker asks for.
    if (!FirstVisit(m_compilePass, passId) || !m_code || m_inputs.empty()) return;
    const int polyOffset = m_inputs[0]->R2L_GetOffset(passId);
    // An offset of -1 means the poly input has no place, so no code is appended.
    if (polyOffset == -1) return;
    BindExtraSymbols(passId);
    m_polyCode = m_attached ? m_attached->TakeSampleCodeForPass(passId) : nullptr;
    BindConstant("p_codeMem", &m_polyCode);
    BindConstant("p_dataMems", m_table->areas);
    BindConstant("p_nProcesses", &m_table->count);
    m_code->SetVariableOffset("inPoly", polyOffset);
    // Appended as stage 1 whichever stage was asked for.
    AppendStageCode(*m_code, 1, code, writePosition);
}

void CInstStreamPolyToMonoBase::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // Done before the stamp is checked, so it also happens on repeated visits.
    SetSoundProcess(process);
    if (!FirstVisit(m_dataPass, passId) || !m_code || !process) return;
    m_code->AddSoundProcess(process);
    std::uint8_t* const data = process->GetDataArea();
    if (!data) return;
    for (int v = 0; v < m_code->GetVariableCount(); ++v) {
        CVar* variable = m_code->GetVariable(v);
        // Inputs are skipped because inPoly's offset counts from a voice area; writing there in
        // the mono data area would overwrite other data.
        if (VariableName(*variable).substr(0, 2) != "in") variable->WriteData(passId, data);
    }
}

int CInstStreamPolyToMonoBase::R2L_GetOffset(TriggerId, WORD) { return m_outputOffset; }

CString CInstStreamPolyToMonoBase::R2L_GetString(TriggerId, WORD) {
    return m_attached ? m_attached->GetCodeListing() : CString("No compiled yet");
}

void CInstStreamPolyToMonoBase::L2R_StreamReLink(TriggerId passId, WORD) {
    if (m_attached) m_attached->RecompilePolySection(passId);
}

void CInstStreamPolyToMonoBase::L2R_OffsetChange(TriggerId passId, CInst*, WORD index) {
    if (!m_code || !FirstVisit(m_offsetChangePass, passId)) return;
    if (index == 0 && !m_inputs.empty()) {
        const int polyOffset = m_inputs[0]->R2L_GetOffset(passId);
        // Keeps the last known offset when the input reports -1.
        if (polyOffset != -1) m_code->SetVariableOffset("inPoly", polyOffset);
    }
    BindExtraSymbols(passId);
}
