/*
 * Gives the preset kinds neutral defaults and the plumbing they share: parameter numbering, input
 * pulls, output sends and the way back to the manager over input 0. The defaults describe one
 * program and one parameter that store nothing, so a kind overrides the operations it has data
 * for. Numbering rests on m_firstParameter, and both conversions answer -1 while it is negative. A
 * pull from a missing input gives zero or an empty string.
 */
#include "plugin/presets/CInstPresetBase.h"

#include <bit>
#include <cstdint>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "plugin/presets/PresetRecords.h"
#include "plugin/presets/PresetTextCells.h"

// The bit pattern is the largest finite float, so a preset without an order of its own compares no
// smaller than any finite order.
CInstPresetBase::CInstPresetBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_order(std::bit_cast<float>(std::uint32_t{0x7F7FFFFF})) {}

std::int32_t CInstPresetBase::GetPresetKind() { return PresetKindFloat; }
CString CInstPresetBase::GetKindName() { return "Base"; }
std::int32_t CInstPresetBase::GetNumPrograms() { return 1; }
std::int32_t CInstPresetBase::GetNumParameters() { return 1; }
CString CInstPresetBase::GetName() { return CString(); }
bool CInstPresetBase::IsIncluded() { return true; }
void CInstPresetBase::WriteChunk(CArchive&, bool, bool) {}
void CInstPresetBase::ReadChunk(CArchive&, bool, std::int32_t) {}
void CInstPresetBase::WriteText(CString&, bool) {}
// Runs the kind's cell reader on a temporary cursor, then Commit takes the consumed part off the
// text. A read that throws skips the Commit.
void CInstPresetBase::ReadText(CString& text, bool currentOnly, bool fromTable) {
    TextCells cells(text);
    ReadTextCells(cells, currentOnly, fromTable);
    cells.Commit(text);
}
void CInstPresetBase::ReadTextCells(TextCells&, bool, bool) {}
void CInstPresetBase::ResetToDefault(bool) {}
bool CInstPresetBase::IsAutomated() { return false; }
void CInstPresetBase::SetParameter(std::int32_t, float) {}
float CInstPresetBase::GetParameter(std::int32_t) { return 0.0f; }
CString CInstPresetBase::GetParameterName(std::int32_t) { return GetName(); }
CString CInstPresetBase::GetParameterDisplay(std::int32_t) { return CString(); }
CString CInstPresetBase::GetParameterLabel(std::int32_t) { return CString(); }

void CInstPresetBase::L2R_GetPresetInsts(std::vector<CInst*>& components, WORD) {
    if (IsIncluded()) components.push_back(this);
}

void CInstPresetBase::L2R_SetLock(BYTE lock, WORD) { m_lock = lock ? 1 : 0; }

// An element out of range falls back to the first one. With first parameter 5 and 3 elements,
// element 1 gives 6 and element 7 gives 5.
std::int32_t CInstPresetBase::ParameterIndexOf(std::int32_t element) {
    if (m_firstParameter < 0) return -1;
    if (element < 0 || element >= GetNumParameters()) element = 0;
    return m_firstParameter + element;
}

// Subtracts in 64 bits so that extreme parameters cannot overflow. With first parameter 5 and 3
// elements, parameter 6 gives 1, 9 is held at the last element 2, and 4 gives -1. Without elements
// the result is -1 too.
std::int32_t CInstPresetBase::ElementOfParameter(std::int32_t parameter) {
    if (m_firstParameter < 0) return -1;
    std::int64_t element = std::int64_t{parameter} - m_firstParameter;
    const std::int32_t count = GetNumParameters();
    if (element >= count) element = count - 1;
    return element < 0 ? -1 : static_cast<std::int32_t>(element);
}

float CInstPresetBase::PullFloat(int input) {
    CConnectorIn* in = InputAt(input);
    return in ? in->R2L_GetFloat(NextTriggerId()) : 0.0f;
}

std::int32_t CInstPresetBase::PullInt(int input) {
    CConnectorIn* in = InputAt(input);
    return in ? in->R2L_GetInt(NextTriggerId()) : 0;
}

CString CInstPresetBase::PullString(int input) {
    CConnectorIn* in = InputAt(input);
    return in ? in->R2L_GetString(NextTriggerId()) : CString();
}

bool CInstPresetBase::PullFlagTrueWhenUnlinked(int input) {
    CConnectorIn* in = InputAt(input);
    if (!in || in->GetLinks().empty()) return true;
    return in->R2L_GetBoolean(NextTriggerId());
}

void CInstPresetBase::SendOutput(int output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

bool CInstPresetBase::MaySend() {
    IComponentEngine* synth = GetEngine();
    return synth && synth->GetLightUpdateDepth() == 0;
}

void CInstPresetBase::CheckCurrentProgram() {
    if (!IsCurrentProgramValid()) ThrowPresetReadError();
}

// The trigger id argument carries the host parameter index here, not a trigger; before numbering
// it is -1 converted to that type.
void CInstPresetBase::NotifyHost(float value, std::int32_t element) {
    if (CConnectorIn* in = InputAt(0)) {
        in->R2L_PresetFloatAutomation(static_cast<TriggerId>(ParameterIndexOf(element)), value);
    }
}

void CInstPresetBase::AnnounceEditGesture(bool editing, std::int32_t element) {
    if (CConnectorIn* in = InputAt(0)) {
        in->R2L_PresetFloatAutomationRecording(static_cast<TriggerId>(ParameterIndexOf(element)), editing);
    }
}

void CInstPresetBase::RefreshPresetManagers() {
    if (IComponentEngine* synth = GetEngine()) synth->RefreshPresetManagers();
}
