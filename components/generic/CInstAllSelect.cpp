/*
 * Pulls and triggers take separate paths that meet in ReadSelector. A pull enters PrepareAnswer,
 * which has FetchSelected copy the chosen input into m_value once per trigger id. A trigger enters
 * L2R_TriggerId, which sends it on or drops it and compares against m_selectorState.
 */
#include "components/generic/CInstAllSelect.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

constexpr ConnectorTypeId kSelectedTypes[] = {kTemplate, kFloat, kInt,        kString,   kBoolean,
                                              kColour,   kArea,  kFloatArray, kIntArray, kStringArray};

// The fixed kBoolean stands at position 2, which must agree with kSelector.
constexpr auto kRows = RowPerType(kSelectedTypes, {0, 0, kBoolean, 0});

constexpr WORD kSelector = 2;

// Records of this version still carry the type record of 147.
std::int16_t TypeRecordVersion(std::int16_t version) { return version == 148 ? 147 : version; }

}  // namespace

// The base gets the generic id whatever typeId was asked for; typeId only decides which input
// types are locked.
CInstAllSelect::CInstAllSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllHeldValue(kGenericTypeId, synth, parent, x, y) {
    LockRetiredInputTypes(typeId, kGenericTypeId);
}

const TypeSignatureTable& CInstAllSelect::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

// Types come first, then one state byte, the order SaveData writes.
void CInstAllSelect::LoadData(CArchive& ar, std::int16_t version) {
    LoadTypesWhereStored(ar, TypeRecordVersion(version));
    BYTE state = 0;
    ar >> state;
    m_selectorState = state != 0;
}

void CInstAllSelect::SaveData(CArchive& ar) {
    SaveTypes(ar);
    ar << static_cast<BYTE>(m_selectorState ? 1 : 0);
}

bool CInstAllSelect::CanSetInputType(WORD index) { return index < kSelector; }

bool CInstAllSelect::ReadSelector(TriggerId id) {
    // A missing selector reads as false, which chooses input 0.
    return GetInputCount() > kSelector && m_inputs[kSelector]->R2L_GetBoolean(id);
}

void CInstAllSelect::L2R_TriggerId(TriggerId id, WORD index) {
    const bool selector = ReadSelector(id);
    bool passes = false;
    if (index == 0) {
        passes = !selector;
    } else if (index == 1) {
        passes = selector;
    } else if (index == kSelector) {
        // Compared before the state is overwritten: with false stored, a selector now true passes
        // the trigger, and a second trigger with it still true is dropped.
        passes = selector != m_selectorState;
        m_selectorState = selector;
    }
    if (passes && !m_outputs.empty()) m_outputs[0]->Send(id);
}

bool CInstAllSelect::PrepareAnswer(TriggerId id, WORD index, ConnectorTypeId type) {
    // The type is checked first so that a mismatched pull does not use up the id and leave a
    // later, matching pull with an old copy.
    if (!OutputIs(index, type)) return false;
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_lastPullId)) FetchSelected(id);
    return true;
}

void CInstAllSelect::FetchSelected(TriggerId id) {
    if (GetInputCount() <= kSelector) return;
    CConnectorIn* selected = m_inputs[ReadSelector(id) ? 1 : 0].get();
    // The kind follows the chosen input's own type and has to be set before the value is taken.
    m_value.MakeKind(StoredValueKindOf(selected->GetType()));
    m_value.TakeFrom(selected, id);
}
