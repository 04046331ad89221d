#pragma once
// The board's capacitive sensor module: outputs 1 and 2 show its two buttons, output 3 its
// reading. It takes its pair of claws alone. Type 1077.
#include <cstdint>
#include <array>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixCapSense : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1077;

    using CInstBrixBase::CInstBrixBase;

    // Message 19207: the claw's partner is held by a module that cannot share it.
    static constexpr int kPairTakenMessageId = 19207;

    bool CanAttach(CInstBrixel* board, int claw) override;
    void ShowInfo() override;
    std::int32_t GetModuleType() override { return 2; }
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    std::array<bool, 2> m_buttons{};
    std::int32_t m_value = 0;
};
