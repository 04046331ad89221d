/*
 * Measures its input afresh on a pull, choosing the way of counting by the input's current type;
 * no length is kept. Triggers pass straight to the output without a check for repeated ids.
 */
#include "components/generic/CInstAllLength.h"

#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ValueConversion.h"

using namespace connector_types;

namespace {

constexpr SignatureRows<5, 2> kRows = {{
    {kTemplate, kInt},
    {kString, kInt},
    {kFloatArray, kInt},
    {kIntArray, kInt},
    {kStringArray, kInt},
}};

constexpr std::int16_t kTypeRecordVersion = 152;

template <typename T>
std::int32_t SizeOf(const std::vector<T>* array) {
    // A null array counts as empty.
    return array ? CountAsInt(array->size()) : 0;
}

}  // namespace

CInstAllLength::CInstAllLength(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(kGenericTypeId, synth, parent, x, y) {
    const RetiredTypeId* retired = typeId != kGenericTypeId ? FindRetiredTypeId(typeId) : nullptr;
    // The generic id is compared as well, so a retired id that belongs to another component locks
    // nothing here.
    if (retired && retired->genericTypeId == kGenericTypeId) LockInputType(0, retired->inputTypes[0]);
}

const TypeSignatureTable& CInstAllLength::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

void CInstAllLength::LoadData(CArchive& ar, std::int16_t version) {
    // Older records carry no type record, so reading one would consume data that is not there; the
    // types are resolved instead.
    if (version >= kTypeRecordVersion)
        LoadTypes(ar, version);
    else
        ResolveTypes(false, -1);
}

bool CInstAllLength::CanSetInputType(WORD) { return true; }

std::int32_t CInstAllLength::R2L_GetInt(TriggerId id, WORD) {
    if (GetInputCount() < 1) return 0;
    CConnectorIn& input = *m_inputs[0];
    switch (input.GetType()) {
        case kString: return input.R2L_GetString(id).GetLength();
        case kFloatArray: return SizeOf(input.R2L_GetFloatArray(id));
        case kIntArray: return SizeOf(input.R2L_GetIntArray(id));
        case kStringArray: return SizeOf(input.R2L_GetStringArray(id));
        // An input still on the template type, or of a type without a length, gives 0.
        default: return 0;
    }
}

void CInstAllLength::L2R_TriggerId(TriggerId id, WORD) {
    if (!m_outputs.empty()) m_outputs[0]->Send(id);
}
