#pragma once
// The first sub-rule, else the second tried from the same place; with one of them linked, a
// copy of its present parser.
// Unlinked, it holds an empty parser, which fails.
#include "components/values/CInstRule.h"

class CInstRuleOr final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 246;

    CInstRuleOr(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstRule(kTypeId, synth, parent, x, y) {}

private:
    void Build(TriggerId id) override {
        StoredRule* first = SubRule(0, id);
        StoredRule* second = SubRule(1, id);
        if (first && second)
            rule_grammar::PutAlternative(m_rule, *first, *second);
        else if (first || second)
            rule_grammar::PutCopy(m_rule, first ? *first : *second);
        else
            rule_grammar::PutEmpty(m_rule);
    }
};
