#pragma once
// One character between the first two characters of the range text, then the next rule when
// one is linked. A range text of fewer than two characters leaves the slot as it was.
#include "components/values/CInstRule.h"

class CInstRuleRange final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 265;

    CInstRuleRange(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstRule(kTypeId, synth, parent, x, y) {}

private:
    void Build(TriggerId id) override {
        StoredRule* next = SubRule(0, id);
        const CString range = TextInput(1, id);
        if (range.GetLength() >= 2) rule_grammar::PutRange(m_rule, range.GetString()[0], range.GetString()[1], next);
    }
};
