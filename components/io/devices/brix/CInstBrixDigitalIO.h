#pragma once
// The board's digital I/O module: inputs 1 to 4 set its four outputs, outputs 1 to 3 show its three
// inputs. Type 1075.
#include <cstdint>
#include <array>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixDigitalIO : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1075;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 8; }
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

private:
    // Bit i is the module's output i + 1; kept when the module leaves its board.
    std::int32_t m_mask = 0;
    std::array<bool, 3> m_states{};
};
