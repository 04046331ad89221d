#pragma once
// A real number (optional sign, digits with an optional point and fraction, either side of the
// point may be empty, an optional exponent), then the next rule when one is linked. Each match
// sets the value, as a float, and sends it on output 1 while the parse runs.
#include "components/values/CInstRule.h"

class CInstRuleReal final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 244;

    CInstRuleReal(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    void Build(TriggerId id) override;

    float m_value = 0;
};
