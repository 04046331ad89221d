#pragma once
// The subject once, then repeated zero or more times.
// Unlinked, it holds an empty parser, which fails.
#include "components/values/CInstRule.h"

class CInstRulePlus final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 255;

    CInstRulePlus(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstRule(kTypeId, synth, parent, x, y) {}

private:
    void Build(TriggerId id) override {
        if (StoredRule* subject = SubRule(0, id))
            rule_grammar::PutPlus(m_rule, *subject);
        else
            rule_grammar::PutEmpty(m_rule);
    }
};
