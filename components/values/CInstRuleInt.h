#pragma once
// A signed 32-bit integer (optional sign, decimal digits, no white space inside), then the next
// rule when one is linked. Each match, also one a later failure takes back, sets the value and
// sends it on output 1 while the parse runs.
#include "components/values/CInstRule.h"

class CInstRuleInt final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 245;

    CInstRuleInt(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    void Build(TriggerId id) override;

    std::int32_t m_value = 0;
};
