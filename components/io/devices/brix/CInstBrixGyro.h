#pragma once
// The board's gyroscope module: outputs 1 to 3 give the rotation about the three axes, -32767 to
// 32767. It shares its pair of claws only with another module that shares. Type 1086.
#include <cstdint>
#include <array>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixGyro : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1086;

    using CInstBrixBase::CInstBrixBase;

    // Message 19207: the claw's partner is held by a module that cannot share it.
    static constexpr int kPairTakenMessageId = 19207;

    bool CanAttach(CInstBrixel* board, int claw) override;
    void ShowInfo() override;
    std::int32_t GetModuleType() override { return 10; }
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    std::array<std::int32_t, 3> m_axes{};
};
