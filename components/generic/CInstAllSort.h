#pragma once
// Sorts a float, int or text array in ascending order when its output is pulled, once per trigger
// id. Texts order byte by byte, case-sensitive; NaN elements end last.
#include <cstdint>
#include <vector>

#include "components/generic/CInstAllBase.h"
#include "components/generic/CInstAllMaths.h"

class CInstAllSort : public CInstAllBase {
public:
    static constexpr std::int16_t kGenericTypeId = 1169;

    CInstAllSort(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    bool CanSetInputType(WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

    ArrayCacheKind GetCacheKind() const { return m_cacheKind; }
    bool StoresTypes() const { return m_storesTypes; }

private:
    template <typename T>
    std::vector<T>* Sorted(TriggerId id, ArrayCacheKind kind, std::vector<T>& cache);
    void UseCache(ArrayCacheKind kind);

    std::vector<float> m_floatCache;
    std::vector<std::int32_t> m_intCache;
    std::vector<CString> m_stringCache;
    ArrayCacheKind m_cacheKind = ArrayCacheKind::None;
    std::int32_t m_lastPullId = -1;
    std::int32_t m_lastTriggerId = -1;
    // False under the retired ids, whose records hold no type record.
    bool m_storesTypes = true;
};
