#pragma once
// The literal text, then the next rule when one is linked. The text is read when the grammar is
// built, not when it parses.
#include <string>

#include "components/values/CInstRule.h"

class CInstRuleString final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 247;

    CInstRuleString(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstRule(kTypeId, synth, parent, x, y) {}

private:
    void Build(TriggerId id) override {
        StoredRule* next = SubRule(0, id);
        const CString literal = TextInput(1, id);
        rule_grammar::PutLiteral(m_rule, std::string(literal.View()), next);
    }
};
