#pragma once
// Pulls pass through to input 0; a trigger arriving there goes on, with its own id, only while the
// Boolean at input 1 reads true.
#include <cstdint>

#include "components/generic/CInstAllPassThrough.h"

class CInstAllTriggerSwitch : public CInstAllPassThrough {
public:
    static constexpr std::int16_t kGenericTypeId = 1060;

    CInstAllTriggerSwitch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool CanSetInputType(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const TypeSignatureTable& GetTypeSignatures() override;
};
