#pragma once
// One alphanumeric character (the C library's isalnum), then the next rule when one is linked.
#include "components/values/CInstRule.h"

class CInstRuleAlnum final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 251;

    CInstRuleAlnum(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstRule(kTypeId, synth, parent, x, y) {}

private:
    void Build(TriggerId id) override {
        rule_grammar::PutCharacterClass(m_rule, rule_grammar::CharacterClass::Alnum, SubRule(0, id));
    }
};
