/*
 * Copies an input's value at the moment its trigger arrives and sends the trigger on, so later
 * pulls read the copy and not the input. A change at the input therefore stays invisible until
 * another trigger is accepted.
 */
#include "components/generic/CInstAllLSwitch.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ScopeGuards.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

constexpr auto kRows = RowPerType(kSwitchHeldTypes, {0, 0, 0});

}  // namespace

CInstAllLSwitch::CInstAllLSwitch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllHeldValue(kGenericTypeId, synth, parent, x, y) {
    LockRetiredInputTypes(typeId, kGenericTypeId);
}

const TypeSignatureTable& CInstAllLSwitch::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

void CInstAllLSwitch::LoadData(CArchive& ar, std::int16_t version) {
    LoadTypesWhereStored(ar, version);
    // Must follow the types, the order in which SaveData writes them. The number is not checked
    // here; CopyInput ignores one that is out of range.
    ar >> m_lastInput;
}

void CInstAllLSwitch::SaveData(CArchive& ar) {
    SaveTypes(ar);
    ar << m_lastInput;
}

bool CInstAllLSwitch::CanSetInputType(WORD) { return true; }

void CInstAllLSwitch::L2R_TriggerId(TriggerId id, WORD index) {
    const TriggerId previous = m_lastTriggerId;
    m_lastTriggerId = id;
    // Only a repeat of both id and input is dropped. Id 7 on input 0 followed by id 7 on input 1
    // is accepted twice, and the output ends up with the value of input 1.
    if ((id == previous && index == m_lastInput) || m_sending != 0) return;
    m_lastInput = static_cast<BYTE>(index);
    // Copied before sending, so that a receiver pulling during Send already finds the new value.
    CopyInput(m_lastInput, id);
    RefreshTriggerId(id);
    const DepthScope<BYTE> sending(UsesLowTriggerLimit() ? &m_sending : nullptr);
    if (!m_outputs.empty()) m_outputs[0]->Send(id);
}

bool CInstAllLSwitch::PrepareAnswer(TriggerId id, WORD index, ConnectorTypeId type) {
    if (!OutputIs(index, type)) return false;
    if (m_value.GetKind() == StoredValueKind::None) CopyInput(m_lastInput, id);
    return true;
}

void CInstAllLSwitch::CopyInput(BYTE input, TriggerId id) {
    if (input > 1 || input >= GetInputCount()) return;
    CConnectorIn* from = m_inputs[input].get();
    m_value.MakeKind(StoredValueKindOf(from->GetType()));
    m_value.TakeFrom(from, id, StringFormatTaking::Clone);
}
