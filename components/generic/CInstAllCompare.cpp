/*
 * Picks a comparison operator from the type id once, at construction, and then answers a Boolean
 * pull by running it over the current values of the two inputs. No result is kept, so a receiver
 * that pulls after a trigger gets a fresh comparison. Triggers only travel through to the output.
 */
#include "components/generic/CInstAllCompare.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"

using namespace connector_types;

namespace {

constexpr ConnectorTypeId kComparedTypes[] = {kTemplate, kFloat,      kInt,      kString,
                                              kBoolean,  kFloatArray, kIntArray, kStringArray};

constexpr auto kRows = RowPerType(kComparedTypes, {0, 0, kBoolean});

// Records of these versions still carry the type record of 147.
std::int16_t TypeRecordVersion(std::int16_t version) { return version >= 148 && version <= 151 ? 147 : version; }

// An id without a row takes the operator of 1048. That second lookup is dereferenced directly, so
// the operator table has to keep its row for 1048.
const CompareOperatorRow& OperatorOf(int typeId) {
    const CompareOperatorRow* row = FindCompareOperator(typeId);
    return row ? *row : *FindCompareOperator(1048);
}

}  // namespace

CInstAllCompare::CInstAllCompare(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(MapLegacyCompareType(typeId), synth, parent, x, y),
      m_operator(&OperatorOf(MapLegacyCompareType(typeId))) {
    // Takes the id as passed in, not the mapped one, because mapping loses which retired component
    // it was.
    LockRetiredInputTypes(typeId, m_operator->compareTypeId);
}

const TypeSignatureTable& CInstAllCompare::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

CString CInstAllCompare::GetCaption() { return ResourceString(m_operator->compareCaption); }

CString CInstAllCompare::GetDescription() {
    return ResourceString(m_operator->compareText) + " " + ResourceString(kCompareCommonText);
}

void CInstAllCompare::LoadData(CArchive& ar, std::int16_t version) {
    LoadTypesWhereStored(ar, TypeRecordVersion(version));
}

bool CInstAllCompare::CanSetInputType(WORD) { return true; }

bool CInstAllCompare::R2L_GetBoolean(TriggerId id, WORD) {
    // The count is tested first because it guards the indexing; with fewer than two inputs the
    // answer is false.
    return GetInputCount() >= 2 && CompareInputs(m_operator->op, *m_inputs[0], *m_inputs[1], id);
}

void CInstAllCompare::L2R_TriggerId(TriggerId id, WORD) {
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_lastTriggerId) && !m_outputs.empty())
        m_outputs[0]->Send(id);
}
