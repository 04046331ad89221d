/*
 * A trigger rebuilds the joined array, takes a refreshed id and sends that on, so the pulls it
 * causes downstream find the result ready. Pull hands out the cache and decides when it must be
 * rebuilt; Recompute does the work under the audio lock. The first input's type selects the array
 * kind, and m_cacheKind records which of the three caches is valid.
 */
#include "components/generic/CInstAllArrayAppend.h"

#include "components/generic/AudioLockWhenOwned.h"
#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

using namespace connector_types;

namespace {

constexpr SignatureRows<4, 3> kRows = {{
    {kTemplate, kTemplate, kTemplate},
    {kFloatArray, kFloatArray, kFloatArray},
    {kIntArray, kIntArray, kIntArray},
    {kStringArray, kStringArray, kStringArray},
}};

constexpr std::int16_t kTypeRecordVersion = 152;

// The first array's elements, then the second's (a null array counts as empty), built beside the
// cache and swapped in, since either array may be the cache itself (a link back from the output).
template <typename T>
void AppendArrays(const std::vector<T>* a, const std::vector<T>* b, std::vector<T>& cache, std::vector<T>& scratch) {
    // clear() keeps the capacity, so once both buffers have grown, later results of similar size
    // need no allocation.
    scratch.clear();
    scratch.reserve((a ? a->size() : 0) + (b ? b->size() : 0));
    if (a) scratch.insert(scratch.end(), a->begin(), a->end());
    if (b) scratch.insert(scratch.end(), b->begin(), b->end());
    // The swap exchanges contents, not the vector objects, so a pointer to the cache handed out
    // earlier still refers to the current result. With a cache of {1, 2} linked back as the first
    // array and {3} as the second, the result is {1, 2, 3}.
    cache.swap(scratch);
}

}  // namespace

CInstAllArrayAppend::CInstAllArrayAppend(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(kGenericTypeId, synth, parent, x, y) {
    const RetiredTypeId* retired = typeId != kGenericTypeId ? FindRetiredTypeId(typeId) : nullptr;
    if (retired && retired->genericTypeId == kGenericTypeId) LockInputType(0, retired->inputTypes[0]);
}

const TypeSignatureTable& CInstAllArrayAppend::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

// Records below version 152 hold no types, so nothing is read from the archive and the types are
// resolved instead.
void CInstAllArrayAppend::LoadData(CArchive& ar, std::int16_t version) {
    if (version >= kTypeRecordVersion)
        LoadTypes(ar, version);
    else
        ResolveTypes(false, -1);
}

bool CInstAllArrayAppend::CanSetInputType(WORD) { return true; }

// Releases the memory of every kind, scratch buffers included, and marks no cache as valid, which
// makes Pull answer null until a rebuild succeeds.
void CInstAllArrayAppend::FreeCache() {
    std::vector<float>().swap(m_floatCache);
    std::vector<std::int32_t>().swap(m_intCache);
    std::vector<CString>().swap(m_stringCache);
    std::vector<float>().swap(m_floatScratch);
    std::vector<std::int32_t>().swap(m_intScratch);
    std::vector<CString>().swap(m_stringScratch);
    m_cacheKind = ArrayCacheKind::None;
}

void CInstAllArrayAppend::Recompute(TriggerId id) {
    AudioLockWhenOwned lock(*this);
    if (GetInputCount() < 2) {
        FreeCache();
        return;
    }
    CConnectorIn& a = *m_inputs[0];
    CConnectorIn& b = *m_inputs[1];
    // Must run before the inputs are pulled: a link back from the output then finds the kind
    // already matching and does not start a second rebuild for the same id.
    const auto use = [this](ArrayCacheKind kind) {
        if (m_cacheKind != kind) FreeCache();
        m_cacheKind = kind;
    };
    switch (a.GetType()) {
        case kFloatArray: {
            use(ArrayCacheKind::FloatArray);
            // The first array is pulled in its own statement because the order in which function
            // arguments are evaluated is not fixed.
            const std::vector<float>* first = a.R2L_GetFloatArray(id);
            AppendArrays(first, b.R2L_GetFloatArray(id), m_floatCache, m_floatScratch);
            break;
        }
        case kIntArray: {
            use(ArrayCacheKind::IntArray);
            const std::vector<std::int32_t>* first = a.R2L_GetIntArray(id);
            AppendArrays(first, b.R2L_GetIntArray(id), m_intCache, m_intScratch);
            break;
        }
        case kStringArray: {
            use(ArrayCacheKind::StringArray);
            const std::vector<CString>* first = a.R2L_GetStringArray(id);
            AppendArrays(first, b.R2L_GetStringArray(id), m_stringCache, m_stringScratch);
            break;
        }
        // A first input without an array type, such as kTemplate, has nothing to join.
        default: FreeCache(); break;
    }
}

template <typename T>
std::vector<T>* CInstAllArrayAppend::Pull(TriggerId id, WORD index, ConnectorTypeId type, ArrayCacheKind kind,
                                          std::vector<T>& cache) {
    if (index >= GetOutputCount() || m_outputs[index]->GetType() != type) return nullptr;
    const auto pullId = static_cast<std::int32_t>(id);
    if (m_cacheKind != kind) {
        // The id is noted before the rebuild, so that a nested pull with the same id is seen as a
        // repeat.
        m_lastPullId = pullId;
        // An id equal to m_lastTriggerId needs no rebuild, since L2R_TriggerId has just computed
        // the result for it. The id is recorded by the first test even when the later ones fail.
        Recompute(id);
    } else if (UpdateIfChanged(pullId, m_lastPullId) && pullId != m_lastTriggerId && IsFanOutActive()) {
        Recompute(id);
    }
    // The kind is compared again because Recompute may have ended in FreeCache, with fewer than
    // two inputs or an input of another type.
    return m_cacheKind == kind ? &cache : nullptr;
}

std::vector<float>* CInstAllArrayAppend::R2L_GetFloatArray(TriggerId id, WORD index) {
    return Pull(id, index, kFloatArray, ArrayCacheKind::FloatArray, m_floatCache);
}

std::vector<std::int32_t>* CInstAllArrayAppend::R2L_GetIntArray(TriggerId id, WORD index) {
    return Pull(id, index, kIntArray, ArrayCacheKind::IntArray, m_intCache);
}

std::vector<CString>* CInstAllArrayAppend::R2L_GetStringArray(TriggerId id, WORD index) {
    return Pull(id, index, kStringArray, ArrayCacheKind::StringArray, m_stringCache);
}

void CInstAllArrayAppend::L2R_TriggerId(TriggerId id, WORD) {
    if (static_cast<std::int32_t>(id) == m_lastTriggerId) return;
    m_lastTriggerId = static_cast<std::int32_t>(id);
    Recompute(id);
    TriggerId fresh = id;
    RefreshTriggerId(fresh);
    // Storing the refreshed id before Send matters twice: pulls made during Send skip the rebuild,
    // and a trigger that returns through a loop with this id is dropped by the test at the top.
    m_lastTriggerId = static_cast<std::int32_t>(fresh);
    if (!m_outputs.empty()) m_outputs[0]->Send(fresh);
}
