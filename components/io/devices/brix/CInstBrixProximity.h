#pragma once
// The board's proximity sensor module: output 1 gives its reading on a logarithmic scale, 0 to
// about 0.96. It takes its pair of claws alone. Type 1082.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixProximity : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1082;

    using CInstBrixBase::CInstBrixBase;

    // Message 19207: the claw's partner is held by a module that cannot share it.
    static constexpr int kPairTakenMessageId = 19207;

    bool CanAttach(CInstBrixel* board, int claw) override;
    void ShowInfo() override;
    std::int32_t GetModuleType() override { return 4; }
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    std::int32_t m_value = 0;  // 0 to 65535
};
