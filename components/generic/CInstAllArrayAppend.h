#pragma once
// Joins two arrays of one kind: the first input's elements, then the second's. The result is kept
// per trigger and rebuilt on a pull only in a fan-out, or when the kind asked for changed.
#include <cstdint>
#include <vector>

#include "components/generic/CInstAllMaths.h"

class CInstAllArrayAppend : public CInstAllBase {
public:
    static constexpr std::int16_t kGenericTypeId = 1171;

    CInstAllArrayAppend(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    bool CanSetInputType(WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

    ArrayCacheKind GetCacheKind() const { return m_cacheKind; }

private:
    template <typename T>
    std::vector<T>* Pull(TriggerId id, WORD index, ConnectorTypeId type, ArrayCacheKind kind, std::vector<T>& cache);
    void Recompute(TriggerId id);
    void FreeCache();

    std::vector<float> m_floatCache;
    std::vector<std::int32_t> m_intCache;
    std::vector<CString> m_stringCache;
    // The other buffer of each kind, which the next result is built in.
    std::vector<float> m_floatScratch;
    std::vector<std::int32_t> m_intScratch;
    std::vector<CString> m_stringScratch;
    ArrayCacheKind m_cacheKind = ArrayCacheKind::None;
    std::int32_t m_lastTriggerId = -1;
    std::int32_t m_lastPullId = -1;
};
