#pragma once
// The board's two-relay module: inputs 1 and 2 switch the relays. Type 1078.
#include <cstdint>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixRelay : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1078;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 6; }
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    // Bit i is relay i + 1; kept when the module leaves its board.
    std::int32_t m_mask = 0;
};
