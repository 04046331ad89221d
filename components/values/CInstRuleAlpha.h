#pragma once
// One letter (the C library's isalpha), then the next rule when one is linked.
#include "components/values/CInstRule.h"

class CInstRuleAlpha final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 254;

    CInstRuleAlpha(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstRule(kTypeId, synth, parent, x, y) {}

private:
    void Build(TriggerId id) override {
        rule_grammar::PutCharacterClass(m_rule, rule_grammar::CharacterClass::Alpha, SubRule(0, id));
    }
};
