/*
 * Passes a trigger on only when the value at input 0, or its kind, differs from the one held.
 * CheckChanged both compares and stores, so each call moves the reference that the next one is
 * measured against. The held value's kind follows the type of input 0.
 */
#include "components/generic/CInstAllChanged.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

constexpr ConnectorTypeId kKeptTypes[] = {kTemplate, kFloat, kInt,        kString,   kBoolean,
                                          kColour,   kArea,  kFloatArray, kIntArray, kStringArray};

constexpr auto kRows = RowPerType(kKeptTypes, {0, 0});

// Records of these versions still carry the type record of 147.
std::int16_t TypeRecordVersion(std::int16_t version) { return version == 148 || version == 149 ? 147 : version; }

// The value is stored from this version on.
constexpr std::int16_t kValueVersion = 132;

}  // namespace

CInstAllChanged::CInstAllChanged(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllHeldValue(kGenericTypeId, synth, parent, x, y) {}

const TypeSignatureTable& CInstAllChanged::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

StoredValueKind CInstAllChanged::ValueKind() const {
    return GetInputCount() > 0 ? StoredValueKindOf(m_inputs[0]->GetType()) : StoredValueKind::None;
}

void CInstAllChanged::LoadData(CArchive& ar, std::int16_t version) {
    LoadTypesWhereStored(ar, TypeRecordVersion(version));
    // The types must be loaded first, because ValueKind reads the type of input 0 and decides how
    // the stored value is read.
    if (version >= kValueVersion) m_value.Load(ar, ValueKind());
}

void CInstAllChanged::SaveData(CArchive& ar) {
    SaveTypes(ar);
    m_value.Save(ar, ValueKind());
}

bool CInstAllChanged::CanSetInputType(WORD) { return true; }

bool CInstAllChanged::CheckChanged(TriggerId id) {
    const bool kindChanged = m_value.MakeKind(ValueKind());
    // With no inputs the kind is None, so this return also protects the access to m_inputs[0]
    // below.
    if (m_value.GetKind() == StoredValueKind::None) return false;
    // Stored in its own variable so the new value is taken even when the kind alone already counts
    // as a change.
    const bool valueChanged = m_value.TakeFrom(m_inputs[0].get(), id);
    return kindChanged || valueChanged;
}

void CInstAllChanged::L2R_TriggerId(TriggerId id, WORD) {
    if (!CheckChanged(id)) return;
    RefreshTriggerId(id);
    if (!m_outputs.empty()) m_outputs[0]->Send(id);
}

// The result is dropped on purpose: the held value is brought in line with the new type, and no
// trigger is sent from here.
void CInstAllChanged::OnTypesChanged(TriggerId id) { CheckChanged(id); }

bool CInstAllChanged::PrepareAnswer(TriggerId, WORD index, ConnectorTypeId type) { return OutputIs(index, type); }
