#pragma once
// Adds up the elements of a float or int array, in single precision (an int sum loses precision
// beyond 2^24), once per trigger id.
#include <cstdint>

#include "components/generic/CInstAllBase.h"

class CInstAllSum : public CInstAllBase {
public:
    static constexpr std::int16_t kGenericTypeId = 1168;

    CInstAllSum(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    bool CanSetInputType(WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;

private:
    std::int32_t m_computedTriggerId = -1;
    std::int32_t m_forwardedTriggerId = -1;
    float m_sum = 0;
    // False under a retired id, whose records hold no type record.
    bool m_storedTypes = true;
};
