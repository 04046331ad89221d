/*
 * Answers pulls from the output with absolute values of the first input. Single numbers are
 * computed afresh on each pull, while arrays are kept in a cache that is rebuilt when the trigger
 * id or the array kind changes. Triggers travel the other way, from the input to the first output.
 * An output whose type differs from the kind asked for yields 0 or null.
 */
#include "components/generic/CInstAllAbs.h"

#include <cmath>

#include "components/generic/AudioLockWhenOwned.h"
#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

using namespace connector_types;

namespace {

constexpr SignatureRows<5, 2> kRows = {{
    {kTemplate, kTemplate},
    {kFloat, kFloat},
    {kInt, kInt},
    {kFloatArray, kFloatArray},
    {kIntArray, kIntArray},
}};

// Wraps at -2^31, as the processor's negation does.
std::int32_t AbsInt(std::int32_t value) {
    // Negation is done unsigned because negating -2^31 as a signed int is undefined. For -5 it
    // computes 0 - 4294967291, which wraps to 5.
    return value < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)) : value;
}

// The absolute values of the pulled array into the cache; the pulled array may be the cache itself
// (a link back from the output).
template <typename T, typename Abs>
void AbsElements(const std::vector<T>* pulled, std::vector<T>& cache, Abs abs) {
    // Clearing first would destroy the source when both are the same vector, so that case is
    // worked in place below. A null array leaves the cache empty.
    if (pulled != &cache) {
        cache.clear();
        if (pulled) cache.reserve(pulled->size());
        if (pulled)
            for (const T value : *pulled) cache.push_back(abs(value));
        return;
    }
    for (T& value : cache) value = abs(value);
}

}  // namespace

// The base always gets the generic id. A retired id survives only as the locked input type and as
// m_storedTypes, which tells LoadData that the record has no types to read.
CInstAllAbs::CInstAllAbs(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(kGenericTypeId, synth, parent, x, y) {
    const RetiredTypeId* retired = typeId != kGenericTypeId ? FindRetiredTypeId(typeId) : nullptr;
    if (!retired || retired->genericTypeId != kGenericTypeId) return;
    LockInputType(0, retired->inputTypes[0]);
    m_storedTypes = false;
}

const TypeSignatureTable& CInstAllAbs::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

void CInstAllAbs::LoadData(CArchive& ar, std::int16_t version) {
    if (m_storedTypes)
        LoadTypes(ar, version);
    else
        ResolveTypes(false, -1);
}

bool CInstAllAbs::CanSetInputType(WORD) { return true; }

float CInstAllAbs::R2L_GetFloat(TriggerId id, WORD index) {
    if (!OutputIs(index, kFloat) || GetInputCount() < 1) return 0;
    return std::fabs(m_inputs[0]->R2L_GetFloat(id));
}

std::int32_t CInstAllAbs::R2L_GetInt(TriggerId id, WORD index) {
    if (!OutputIs(index, kInt) || GetInputCount() < 1) return 0;
    return AbsInt(m_inputs[0]->R2L_GetInt(id));
}

void CInstAllAbs::UseCache(ArrayCacheKind kind) {
    if (m_cacheKind == kind) return;
    // Swapping with a temporary releases the memory, which clear() would keep. Both caches are
    // emptied, so at most one kind holds elements at a time.
    std::vector<float>().swap(m_floatCache);
    std::vector<std::int32_t>().swap(m_intCache);
    m_cacheKind = kind;
}

std::vector<float>* CInstAllAbs::R2L_GetFloatArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kFloatArray) || GetInputCount() < 1) return nullptr;
    // The id test comes first so that the id is noted even when the kind alone would force a
    // rebuild. Id and kind are both set before the input is pulled, so a link back from the output
    // that pulls with the same id gets the cache as it stands instead of recursing.
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_computedTriggerId) ||
        m_cacheKind != ArrayCacheKind::FloatArray) {
        AudioLockWhenOwned lock(*this);
        UseCache(ArrayCacheKind::FloatArray);
        AbsElements(m_inputs[0]->R2L_GetFloatArray(id), m_floatCache, [](float v) { return std::fabs(v); });
    }
    return &m_floatCache;
}

std::vector<std::int32_t>* CInstAllAbs::R2L_GetIntArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kIntArray) || GetInputCount() < 1) return nullptr;
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_computedTriggerId) ||
        m_cacheKind != ArrayCacheKind::IntArray) {
        AudioLockWhenOwned lock(*this);
        UseCache(ArrayCacheKind::IntArray);
        AbsElements(m_inputs[0]->R2L_GetIntArray(id), m_intCache, AbsInt);
    }
    return &m_intCache;
}

// An id equal to the last one forwarded is dropped, which also ends a trigger that comes round a
// loop of links.
void CInstAllAbs::L2R_TriggerId(TriggerId id, WORD) {
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_forwardedTriggerId) && !m_outputs.empty())
        m_outputs[0]->Send(id);
}
