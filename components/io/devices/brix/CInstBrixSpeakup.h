#pragma once
// The board's speech recognition module: output 1 gives the number of the word it heard (-1 before
// one) and fires on every reply. Type 1084.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixSpeakup : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1084;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 9; }
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    std::int32_t m_word = -1;
};
