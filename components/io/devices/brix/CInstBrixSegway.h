#pragma once
// The board's balancing drive module: keeps its ten parameters (inputs 1 to 10, clamped), and a
// trigger on input 11, 12 or 13 sends the drive input 8 (as thousandths) and input 10; output 1
// gives the drive's reading. Type 1088.
#include <cstdint>
#include <array>

#include "components/io/devices/brix/CInstBrixBase.h"

class CInstBrixSegway : public CInstBrixBase {
public:
    static constexpr std::int16_t kTypeId = 1088;

    using CInstBrixBase::CInstBrixBase;

    std::int32_t GetModuleType() override { return 12; }
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnAttached() override;
    void ResetState() override;
    void ReadClawReply(TriggerId id) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

    // The stored parameter of input 1 to 10.
    double Parameter(WORD input) const { return m_parameters[input]; }

private:
    double Clamped(WORD input, TriggerId id);

    std::array<double, 11> m_parameters{};  // inputs 1 to 10
    float m_value = 0.0f;
};
