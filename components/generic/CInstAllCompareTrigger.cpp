/*
 * Compares at trigger time instead of on a pull. An arriving trigger is first checked against the
 * last id seen, then both inputs are pulled with that id, and the operator chosen at construction
 * decides whether the output sends.
 */
#include "components/generic/CInstAllCompareTrigger.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"

using namespace connector_types;

namespace {

constexpr ConnectorTypeId kComparedTypes[] = {kTemplate, kFloat,      kInt,      kString,
                                              kBoolean,  kFloatArray, kIntArray, kStringArray};

constexpr auto kRows = RowPerType(kComparedTypes, {0, 0, kTrigger});

const CompareOperatorRow& OperatorOf(int typeId) {
    const CompareOperatorRow* row = FindCompareOperator(typeId);
    // Ids without a row use the operator of 622, whose row must therefore exist.
    return row ? *row : *FindCompareOperator(622);
}

}  // namespace

CInstAllCompareTrigger::CInstAllCompareTrigger(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(typeId, synth, parent, x, y), m_operator(&OperatorOf(typeId)) {}

const TypeSignatureTable& CInstAllCompareTrigger::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

CString CInstAllCompareTrigger::GetCaption() { return ResourceString(m_operator->compareTriggerCaption); }

CString CInstAllCompareTrigger::GetDescription() {
    return ResourceString(m_operator->compareTriggerText) + " " + ResourceString(kCompareTriggerCommonText);
}

bool CInstAllCompareTrigger::CanSetInputType(WORD) { return true; }

void CInstAllCompareTrigger::L2R_TriggerId(TriggerId id, WORD) {
    // The id is used up before the comparison. If id 7 arrives at input 0 and the comparison
    // fails, id 7 arriving at input 1 is dropped without comparing again.
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_lastTriggerId) || GetInputCount() < 2) return;
    if (CompareInputs(m_operator->op, *m_inputs[0], *m_inputs[1], id) && !m_outputs.empty()) m_outputs[0]->Send(id);
}
