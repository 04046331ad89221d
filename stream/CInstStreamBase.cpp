/*
 * Gives each component its own clone of a compiled code unit and carries the section passes along
 * its stream links. Offsets have to be allocated before code is collected or initial data written,
 * since both depend on them. A stamp per kind of pass keeps a component that is reached over
 * several links from answering twice. Stream types are adapted by the same kind of walk, and a
 * code error is reported to the enclosing module.
 */
#include "stream/CInstStreamBase.h"

#include <algorithm>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IModule.h"
#include "core/PassStamps.h"
#include "core/ProcessGlobals.h"
#include "core/StreamTypeAdaptation.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/PolySectionContext.h"

namespace {

std::string ConnectorVariableName(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }

// Returns 0 for an index without a declaration. As 0 is no plain stream type, AdaptsTo then
// refuses and the connector keeps its type.
ConnectorTypeId DeclaredType(const std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= entries.size()) return 0;
    const SymbolConnectorEntry* entry = entries[static_cast<std::size_t>(i)].get();
    return entry && entry->type ? entry->type->GetId() : 0;
}

// Only connectors declared with one of these types follow the chain; a more specific declaration
// stays fixed.
bool IsPlainStreamDeclaration(ConnectorTypeId type) { return type == 39 || type == 44 || type == 45; }

}  // namespace

// A slot holds four lanes: 4 * 8 = 32 bytes for doubles, 4 * 4 = 16 for the other streams.
int GetStreamSlotSize(ConnectorTypeId type) {
    switch (type) {
    case 45:
    case 46:
    case 47:
    case 48: return 32;
    case 5:
    case 6:
    case 25:
    case 28:
    case 31:
    case 34:
    case 39:
    case 44: return 16;
    default: return 0;
    }
}

CInstStreamBase::CInstStreamBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

CInstStreamBase::~CInstStreamBase() = default;

// --- Membership

void CInstStreamBase::DetachLinks() {
    // The qualified call runs this class's Stop, not a derived override. It comes before the links
    // go, and ReattachLinks mirrors the order.
    CInstStreamBase::Stop();
    CInst::DetachLinks();
}

void CInstStreamBase::ReattachLinks() {
    CInst::ReattachLinks();
    CInstStreamBase::Start();
}

void CInstStreamBase::Stop() {
    // Takes this component's error off the module but keeps m_codeError, so that Start can report
    // it again.
    if (HasError() && m_parent) AsModule(*m_parent).ClearErrorInside();
    if (m_code) m_code->UnregisterAllUsers();
    CInst::Stop();
}

void CInstStreamBase::Start() {
    CInst::Start();
    if (HasError() && m_parent) AsModule(*m_parent).MarkErrorInside();
}

bool CInstStreamBase::HasError() { return m_codeError; }

void CInstStreamBase::SetCodeError() {
    // Only a real change of state reaches the module, so repeated calls do not mark it twice.
    if (m_codeError) return;
    m_codeError = true;
    if (m_parent && !AsModule(*m_parent).AsComponent().HasError()) AsModule(*m_parent).MarkErrorInside();
}

void CInstStreamBase::ClearCodeError() {
    if (!m_codeError) return;
    m_codeError = false;
    if (m_parent && AsModule(*m_parent).AsComponent().HasError()) AsModule(*m_parent).ClearErrorInside();
}

// --- Code

bool CInstStreamBase::TakeCachedCode(const std::string& key) {
    if (!GetSynth()) return false;
    // The lock covers both the search and the cloning. On a miss the unit already held stays in
    // place.
    CSingleLock audio(&AudioMutex, true);
    std::unique_ptr<CompiledCodeUnit> clone = CloneCachedCode(key);
    if (!clone) return false;
    m_code = std::move(clone);
    return true;
}

void CInstStreamBase::LoadOrAssembleCode(const std::string& key, const std::string& text) {
    if (!GetSynth()) return;
    CSingleLock audio(&AudioMutex, true);
    // Looked up again because TakeCachedCode released the lock in between, and because this method
    // can be called on its own.
    const CompiledCodeUnit* cached = FindCachedCode(key);
    if (!cached) cached = AssembleAndCache(key, text);
    if (cached) m_code = cached->Clone();
}

bool CInstStreamBase::ObtainCode(const std::string& key, const std::string& text) {
    if (!TakeCachedCode(key)) LoadOrAssembleCode(key, text);
    return m_code != nullptr;
}

void CInstStreamBase::BindConstant(std::string_view name, const void* address) {
    if (m_code) m_code->BindSymbol(name, reinterpret_cast<std::uintptr_t>(address));
}

void CInstStreamBase::SetCodeUnit(std::unique_ptr<CompiledCodeUnit> unit) { m_code = std::move(unit); }

// A prefix test catches more than connector names: a private variable called "index" would count
// as an input and get neither an offset of its own nor initial data.
bool CInstStreamBase::IsOutputVariableName(std::string_view name) const { return name.substr(0, 3) == "out"; }

bool CInstStreamBase::IsInputVariableName(std::string_view name) const { return name.substr(0, 2) == "in"; }

// --- Passes

void CInstStreamBase::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // The offset is a running total shared by the whole walk; each component advances it past its
    // own slots.
    if (!offset || !FirstVisit(m_allocationPass, passId)) return;
    m_outputOffsets.clear();
    m_outputOffsets.reserve(m_outputs.size());
    // Starting at 64, a 16-byte out0 lies at 64, a 32-byte out1 at 80, and the next free byte is
    // 112. An output of a non-stream type takes no space.
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        if (m_code) m_code->SetVariableOffset(ConnectorVariableName("out", i), *offset);
        m_outputOffsets.push_back(*offset);
        *offset += GetStreamSlotSize(m_outputs[i]->GetType());
    }
    for (const auto& input : m_inputs) input->R2L_AllocateOffsets(passId, offset);
    if (!m_code) return;
    for (int v = 0; v < m_code->GetVariableCount(); ++v) {
        CVar* variable = m_code->GetVariable(v);
        const std::string_view name(variable->GetName().GetString(), variable->GetName().GetLength());
        if (IsInputVariableName(name) || IsOutputVariableName(name)) continue;
        m_code->SetVariableOffset(name, *offset);
        *offset += variable->GetByteSize();
    }
    // Inputs own no storage: each takes the offset of its source's output. That is known only
    // after the sources were walked above, so this step comes last.
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        m_code->SetVariableOffset(ConnectorVariableName("in", i), m_inputs[i]->R2L_GetOffset(passId));
}

void CInstStreamBase::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    // Each of the four stages has its own stamp, so they can all run under one passId without
    // blocking each other.
    if (stage < 0 || stage >= 4 || !FirstVisit(m_compilePasses[stage], passId)) return;
    for (const auto& input : m_inputs) input->R2L_Compile(passId, stage, code, writePosition);
    if (m_code) AppendStageCode(*m_code, stage, code, writePosition);
}

void CInstStreamBase::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD) {
    if (!FirstVisit(m_soundPass, passId)) return;
    for (const auto& input : m_inputs) input->R2L_InitSound(passId, context);
    if (!m_code || !context) return;
    for (int v = 0; v < m_code->GetVariableCount(); ++v) {
        CVar* variable = m_code->GetVariable(v);
        const std::string_view name(variable->GetName().GetString(), variable->GetName().GetLength());
        // An input's storage belongs to the source's output. The component's own outputs are
        // handed over along with the private variables.
        if (IsInputVariableName(name)) continue;
        if (std::find(context->variables.begin(), context->variables.end(), variable) == context->variables.end())
            context->variables.push_back(variable);
    }
}

void CInstStreamBase::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // Done before the stamp is tested, so a repeated visit still sets the process.
    SetSoundProcess(process);
    if (!FirstVisit(m_dataPass, passId)) return;
    for (const auto& input : m_inputs) input->R2L_InitData(passId, process);
    if (!m_code || !process) return;
    m_code->AddSoundProcess(process);
    std::uint8_t* const dataArea = process->GetDataArea();
    if (!dataArea) return;
    for (int v = 0; v < m_code->GetVariableCount(); ++v) {
        CVar* variable = m_code->GetVariable(v);
        const std::string_view name(variable->GetName().GetString(), variable->GetName().GetLength());
        // Inputs are skipped because their slot is the source's output, which the source fills
        // itself.
        if (!IsInputVariableName(name)) variable->WriteData(passId, dataArea);
    }
}

int CInstStreamBase::R2L_GetOffset(TriggerId, WORD index) {
    // Also 0 before the first allocation pass, which a caller cannot tell from a real offset of 0.
    return index < m_outputOffsets.size() ? m_outputOffsets[index] : 0;
}

void CInstStreamBase::L2R_OffsetChange(TriggerId passId, CInst*, WORD index) {
    if (!m_code || !FirstVisit(m_offsetChangePass, passId) || index >= m_inputs.size()) return;
    CConnectorIn& input = *m_inputs[index];
    // The variable may carry the connector's label; failing that, the generated name such as "in1"
    // is tried. If the unit knows neither, nothing changes.
    const CString label = input.GetName();
    std::string name(label.GetString(), static_cast<std::size_t>(label.GetLength()));
    if (!m_code->FindVariable(name)) name = ConnectorVariableName("in", index);
    if (!m_code->FindVariable(name)) return;
    m_code->SetVariableOffset(name, input.R2L_GetOffset(passId));
}

void CInstStreamBase::L2R_StreamReLink(TriggerId passId, WORD) {
    if (!FirstVisit(m_relinkPass, passId)) return;
    for (const auto& output : m_outputs) output->L2R_StreamReLink(passId);
}

void CInstStreamBase::R2L_SetInOutType(TriggerId passId, ConnectorTypeId type, WORD) {
    type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Adoption);
    // A second arrival in the same pass changes no connector; it is only reported to the passage.
    if (m_typePass == passId) {
        passage.Stopped(type);
        return;
    }
    // Refused before the pass is stamped, so a stream type arriving later in the same pass is
    // still accepted.
    if (!ConnectorTypeHasTrait(type, AnyStream)) return;
    m_typePass = passId;
    passage.Begin(type);
    for (std::size_t i = 0; i < m_outputs.size(); ++i) SetOutputStreamType(static_cast<int>(i), type, 0);
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        passage.Input(i, [&] { return SetInputStreamType(static_cast<int>(i), type, passId, 0); });
}

bool CInstStreamBase::AdaptsTo(ConnectorTypeId type, ConnectorTypeId declared, ConnectorTypeId& adapted) const {
    if (!ConnectorTypeHasTrait(type, AnyStream) || !IsPlainStreamDeclaration(declared)) return false;
    // Adapts from the declared type, not the connector's present one, so repeated changes do not
    // build on each other.
    adapted = AdaptedStreamType(declared, type);
    return true;
}

bool CInstStreamBase::SetInputStreamType(int i, ConnectorTypeId type, TriggerId passId, ConnectorTypeId declared) {
    if (!m_symbol || i < 0 || static_cast<std::size_t>(i) >= m_inputs.size()) return false;
    if (declared == 0) declared = DeclaredType(m_symbol->m_inputs, i);
    ConnectorTypeId adapted = 0;
    if (!AdaptsTo(type, declared, adapted)) return false;
    CConnectorIn& input = *m_inputs[static_cast<std::size_t>(i)];
    input.SetType(adapted);
    // This value means "set the type only": the connector has changed, but nothing was sent on,
    // hence false.
    if (passId == 0xFFFFFFFF) return false;
    input.R2L_SetInOutType(passId, adapted);
    return true;
}

void CInstStreamBase::SetOutputStreamType(int i, ConnectorTypeId type, ConnectorTypeId declared) {
    if (!m_symbol || i < 0 || static_cast<std::size_t>(i) >= m_outputs.size()) return;
    if (declared == 0) declared = DeclaredType(m_symbol->m_outputs, i);
    ConnectorTypeId adapted = 0;
    if (AdaptsTo(type, declared, adapted)) m_outputs[static_cast<std::size_t>(i)]->SetType(adapted);
}

bool CInstStreamBase::L2R_StreamIsActive(TriggerId passId, WORD) {
    if (m_activePass == passId) return m_active;
    m_activePass = passId;
    // The answer is stamped and preset to false before the outputs are asked. Should the links
    // lead back here, the walk gets false instead of recursing without end.
    m_active = false;
    for (const auto& output : m_outputs) {
        if (output->L2R_StreamIsActive(passId)) {
            m_active = true;
            return true;
        }
    }
    return false;
}

void CInstStreamBase::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    // Both directions share one stamp because each search spreads to outputs and inputs alike.
    // With separate stamps a component would be searched once per direction.
    if (!FirstVisit(m_endPointPass, passId)) return;
    for (const auto& output : m_outputs) output->L2R_GetPolyStreamEndPoints(passId, endPoints);
    for (const auto& input : m_inputs) input->R2L_GetPolyStreamEndPoints(passId, endPoints);
}

void CInstStreamBase::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    if (!FirstVisit(m_endPointPass, passId)) return;
    for (const auto& input : m_inputs) input->R2L_GetPolyStreamEndPoints(passId, endPoints);
    for (const auto& output : m_outputs) output->L2R_GetPolyStreamEndPoints(passId, endPoints);
}
