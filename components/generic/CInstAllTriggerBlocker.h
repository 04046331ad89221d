#pragma once
// Pulls pass through to input 0; triggers arriving there go no further.
#include <cstdint>

#include "components/generic/CInstAllPassThrough.h"

class CInstAllTriggerBlocker : public CInstAllPassThrough {
public:
    static constexpr std::int16_t kGenericTypeId = 1056;

    CInstAllTriggerBlocker(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool CanSetInputType(WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;
};
