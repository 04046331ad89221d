/*
 * Either getter pulls the input's array on a new trigger id and adds it into the float m_sum, the
 * one result both share. The int getter truncates that sum on the way out. Triggers keep their own
 * last id, so a pull does not hold back the trigger.
 */
#include "components/generic/CInstAllSum.h"

#include "components/generic/AudioLockWhenOwned.h"
#include "components/generic/CInstAllMaths.h"
#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

using namespace connector_types;

namespace {

constexpr SignatureRows<3, 2> kRows = {{
    {kTemplate, kTemplate},
    {kFloatArray, kFloat},
    {kIntArray, kInt},
}};

}  // namespace

CInstAllSum::CInstAllSum(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(kGenericTypeId, synth, parent, x, y) {
    const RetiredTypeId* retired = typeId != kGenericTypeId ? FindRetiredTypeId(typeId) : nullptr;
    // Leaves the defaults for the generic id and for ids retired in favour of another component;
    // only a match locks the input and turns off reading of the type record.
    if (!retired || retired->genericTypeId != kGenericTypeId) return;
    LockInputType(0, retired->inputTypes[0]);
    m_storedTypes = false;
}

const TypeSignatureTable& CInstAllSum::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

void CInstAllSum::LoadData(CArchive& ar, std::int16_t version) {
    if (m_storedTypes)
        LoadTypes(ar, version);
    else
        ResolveTypes(false, -1);
}

bool CInstAllSum::CanSetInputType(WORD) { return true; }

// Both pulls share the id and the sum: a second pull with the same id answers from the sum.
float CInstAllSum::R2L_GetFloat(TriggerId id, WORD) {
    // UpdateIfChanged stands first so that the id is recorded even when there is no input, and
    // m_sum is then answered as it stands.
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_computedTriggerId) || GetInputCount() < 1) return m_sum;
    m_sum = 0;
    AudioLockWhenOwned lock(*this);
    // A null array leaves the sum at the 0 just set.
    if (const std::vector<float>* array = m_inputs[0]->R2L_GetFloatArray(id))
        for (const float value : *array) m_sum += value;
    return m_sum;
}

std::int32_t CInstAllSum::R2L_GetInt(TriggerId id, WORD) {
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_computedTriggerId) && GetInputCount() >= 1) {
        m_sum = 0;
        AudioLockWhenOwned lock(*this);
        // Each int is rounded to float before it is added: 16777216 plus 1 stays 16777216.
        if (const std::vector<std::int32_t>* array = m_inputs[0]->R2L_GetIntArray(id))
            for (const std::int32_t value : *array) m_sum += static_cast<float>(value);
    }
    return TruncateToInt32(m_sum);
}

void CInstAllSum::L2R_TriggerId(TriggerId id, WORD) {
    // An id that arrives again, for example round a link loop, is not sent a second time.
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_forwardedTriggerId) && !m_outputs.empty())
        m_outputs[0]->Send(id);
}
