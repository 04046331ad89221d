/*
 * Only a trigger on input 1 changes the held value while running; pulls are answered from m_value
 * without touching input 0. ValueKind derives the kind of that value from input 0's type, and
 * loading, saving and taking all rely on it, so the types must be settled first.
 */
#include "components/generic/CInstAllTSwitch.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

constexpr auto kRows = RowPerType(kSwitchHeldTypes, {0, kTrigger, 0});

// Records of these versions still carry the type record of 147.
std::int16_t TypeRecordVersion(std::int16_t version) { return version >= 148 && version <= 150 ? 147 : version; }

// An area is stored from this version on.
constexpr std::int16_t kAreaVersion = 128;

}  // namespace

CInstAllTSwitch::CInstAllTSwitch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllHeldValue(kGenericTypeId, synth, parent, x, y) {
    LockRetiredInputTypes(typeId, kGenericTypeId);
}

const TypeSignatureTable& CInstAllTSwitch::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

StoredValueKind CInstAllTSwitch::ValueKind() const {
    return GetInputCount() > 0 ? StoredValueKindOf(m_inputs[0]->GetType()) : StoredValueKind::None;
}

void CInstAllTSwitch::LoadData(CArchive& ar, std::int16_t version) {
    // Versions 148 to 150 are read as 147; others keep their number.
    const std::int16_t typeVersion = TypeRecordVersion(version);
    LoadTypesWhereStored(ar, typeVersion);
    // Valid only after the types are loaded, since it decides how many bytes the value takes in
    // the stream.
    const StoredValueKind kind = ValueKind();
    // A record of version 127 has no area bytes, so an area is only set up and nothing is read.
    if (kind == StoredValueKind::Area && typeVersion < kAreaVersion)
        m_value.MakeKind(kind);
    else
        m_value.Load(ar, kind);
}

void CInstAllTSwitch::SaveData(CArchive& ar) {
    SaveTypes(ar);
    m_value.Save(ar, ValueKind());
}

bool CInstAllTSwitch::CanSetInputType(WORD index) { return index == 0; }

// Triggers on other inputs are dropped, so a new value at input 0 waits for the next trigger on
// input 1.
void CInstAllTSwitch::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 1 || GetInputCount() < 1) return;
    m_value.MakeKind(ValueKind());
    m_value.TakeFrom(m_inputs[0].get(), id, StringFormatTaking::CopySettings);
    // The value is taken under the incoming id; the id is renewed before sending, so receivers
    // that answer once per id see a new one.
    RefreshTriggerId(id);
    if (!m_outputs.empty()) m_outputs[0]->Send(id);
}

bool CInstAllTSwitch::PrepareAnswer(TriggerId, WORD index, ConnectorTypeId type) { return OutputIs(index, type); }
