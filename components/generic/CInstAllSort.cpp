/*
 * Each array getter checks the output type and hands its own cache to Sorted, which copies the
 * input's array and sorts the copy, leaving the source's order alone. UseCache keeps at most one
 * of the three caches filled. Pulls and triggers remember their last id separately, so pulling
 * with an id does not stop the trigger of that id from being sent on.
 */
#include "components/generic/CInstAllSort.h"

#include <algorithm>
#include <cmath>

#include "components/generic/AudioLockWhenOwned.h"
#include "components/generic/RetiredTypeIds.h"
#include "components/values/ArrayElement.h"
#include "core/CConnectorOut.h"

using namespace connector_types;

namespace {

constexpr ConnectorTypeId kSortedTypes[] = {kTemplate, kFloatArray, kIntArray, kStringArray};

constexpr auto kRows = RowPerType(kSortedTypes, {0, 0});

// A strict weak order with every NaN after every number.
bool Ascending(float a, float b) { return a < b || (std::isnan(b) && !std::isnan(a)); }
bool Ascending(std::int32_t a, std::int32_t b) { return a < b; }
bool Ascending(const CString& a, const CString& b) { return a.Compare(b) < 0; }

// Picks the array getter by element type, so that Sorted can be written once for all three.
template <typename T>
std::vector<T>* PullArray(CConnectorIn* input, TriggerId id) {
    return ArrayElement<T>::PullArray(input, id);
}

}  // namespace

CInstAllSort::CInstAllSort(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(kGenericTypeId, synth, parent, x, y) {
    if (const RetiredTypeId* retired = LockRetiredInputTypes(typeId, kGenericTypeId))
        m_storesTypes = retired->readsTypeRecord;
}

const TypeSignatureTable& CInstAllSort::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

// Without a type record in the stream, reading one would consume bytes that belong to whatever
// follows, so the types are resolved from the locks instead.
void CInstAllSort::LoadData(CArchive& ar, std::int16_t version) {
    if (m_storesTypes)
        LoadTypes(ar, version);
    else
        ResolveTypes(false, -1);
}

bool CInstAllSort::CanSetInputType(WORD) { return true; }

// Swapping with an empty temporary releases the old cache's memory, which clear() would keep
// reserved.
void CInstAllSort::UseCache(ArrayCacheKind kind) {
    if (m_cacheKind == kind) return;
    switch (m_cacheKind) {
        case ArrayCacheKind::FloatArray: std::vector<float>().swap(m_floatCache); break;
        case ArrayCacheKind::IntArray: std::vector<std::int32_t>().swap(m_intCache); break;
        case ArrayCacheKind::StringArray: std::vector<CString>().swap(m_stringCache); break;
        case ArrayCacheKind::None: break;
    }
    m_cacheKind = kind;
}

template <typename T>
std::vector<T>* CInstAllSort::Sorted(TriggerId id, ArrayCacheKind kind, std::vector<T>& cache) {
    // The kind is tested too: if id 7 was pulled as floats and is then pulled as ints, the id is
    // unchanged but the int cache is empty and must be filled.
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_lastPullId) && m_cacheKind == kind) return &cache;
    AudioLockWhenOwned lock(*this);
    // The id and the kind are both recorded before the input is pulled, so a link loop that leads
    // back here gets the cache instead of recursing without end.
    UseCache(kind);
    const std::vector<T>* pulled = PullArray<T>(GetInputCount() > 0 ? m_inputs[0].get() : nullptr, id);
    if (!pulled) {
        // A null pull gives an empty array, not a null answer.
        cache.clear();
    } else if (pulled != &cache) {
        // assign must not read from the vector it fills; if the pull returned this very cache, its
        // elements stay and are only sorted.
        cache.assign(pulled->begin(), pulled->end());
    }
    // std::sort needs a strict weak order, which plain < on floats breaks once a NaN appears. {3,
    // NaN, 1} becomes {1, 3, NaN}.
    std::sort(cache.begin(), cache.end(), [](const T& a, const T& b) { return Ascending(a, b); });
    return &cache;
}

std::vector<float>* CInstAllSort::R2L_GetFloatArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kFloatArray)) return nullptr;
    return Sorted(id, ArrayCacheKind::FloatArray, m_floatCache);
}

std::vector<std::int32_t>* CInstAllSort::R2L_GetIntArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kIntArray)) return nullptr;
    return Sorted(id, ArrayCacheKind::IntArray, m_intCache);
}

std::vector<CString>* CInstAllSort::R2L_GetStringArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kStringArray)) return nullptr;
    return Sorted(id, ArrayCacheKind::StringArray, m_stringCache);
}

void CInstAllSort::L2R_TriggerId(TriggerId id, WORD) {
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_lastTriggerId) && !m_outputs.empty())
        m_outputs[0]->Send(id);
}
