#pragma once
// The absolute value of a number, or of every element of an array. Int -2^31 stays -2^31.
#include <cstdint>
#include <vector>

#include "components/generic/CInstAllMaths.h"

class CInstAllAbs : public CInstAllBase {
public:
    static constexpr std::int16_t kGenericTypeId = 1166;

    CInstAllAbs(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    bool CanSetInputType(WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

    ArrayCacheKind GetCacheKind() const { return m_cacheKind; }

private:
    void UseCache(ArrayCacheKind kind);

    std::vector<float> m_floatCache;
    std::vector<std::int32_t> m_intCache;
    ArrayCacheKind m_cacheKind = ArrayCacheKind::None;
    std::int32_t m_computedTriggerId = -1;
    std::int32_t m_forwardedTriggerId = -1;
    // False under a retired id, whose records hold no type record.
    bool m_storedTypes = true;
};
