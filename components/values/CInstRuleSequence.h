#pragma once
// The first sub-rule followed by the second; with one of them linked, a copy of its present parser.
// Unlinked, it holds an empty parser, which fails.
#include "components/values/CInstRule.h"

class CInstRuleSequence final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 252;

    CInstRuleSequence(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstRule(kTypeId, synth, parent, x, y) {}

private:
    void Build(TriggerId id) override {
        StoredRule* first = SubRule(0, id);
        StoredRule* second = SubRule(1, id);
        if (first && second)
            rule_grammar::PutSequence(m_rule, *first, *second);
        else if (first || second)
            rule_grammar::PutCopy(m_rule, first ? *first : *second);
        else
            rule_grammar::PutEmpty(m_rule);
    }
};
