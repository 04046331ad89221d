#pragma once
// The number of characters of a text or of elements of an array.
#include <cstdint>

#include "components/generic/CInstAllBase.h"

class CInstAllLength : public CInstAllBase {
public:
    static constexpr std::int16_t kGenericTypeId = 1172;

    CInstAllLength(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    bool CanSetInputType(WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;
};
