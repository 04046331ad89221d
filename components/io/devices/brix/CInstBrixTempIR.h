#pragma once
// The board's infrared thermometer module: output 1 gives the temperature of what it points at,
// output 2 its own, in hundredths as the module reports them. It takes its pair of claws alone. Type 1076.
#include <cstdint>
#include <array>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixTempIR : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1076;

    using CInstBrixBase::CInstBrixBase;

    // Message 19207: the claw's partner is held by a module that cannot share it.
    static constexpr int kPairTakenMessageId = 19207;

    bool CanAttach(CInstBrixel* board, int claw) override;
    void ShowInfo() override;
    std::int32_t GetModuleType() override { return 5; }
    void ReadClawReply(TriggerId id) override;
    void ResetState() override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    std::array<float, 2> m_temperatures{};  // outputs 1 and 2
};
