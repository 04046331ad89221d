#pragma once
// The board's accelerometer module: outputs 1 to 3 give the three axes from -1.0 to +1.0. It
// shares its pair of claws only with another module that shares. Type 1083.
#include <cstdint>
#include <array>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixAccel : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1083;

    using CInstBrixBase::CInstBrixBase;

    // Message 19207: the claw's partner is held by a module that cannot share it.
    static constexpr int kPairTakenMessageId = 19207;

    bool CanAttach(CInstBrixel* board, int claw) override;
    void ShowInfo() override;
    std::int32_t GetModuleType() override { return 7; }
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    std::array<std::int32_t, 3> m_raw{};  // 0 to 255, 128 at rest
};
