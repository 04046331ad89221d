/*
 * Builds a rule around its subject and keeps the last reported text for pulls, while the report
 * itself triggers output 2.
 */
#include "components/values/CInstRuleAction.h"

CInstRuleAction::CInstRuleAction(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstRule(kTypeId, synth, parent, x, y) {
    // The text is stored before the trigger goes out, so a pull made during the send reads the new
    // match.
    rule_grammar::SetMatchReport(m_rule, [this](std::string_view text) {
        m_matched = CString(text.data(), static_cast<int>(text.size()));
        SendWithNewId(2);
    });
}

void CInstRuleAction::Build(TriggerId id) {
    StoredRule* next = SubRule(0, id);
    StoredRule* subject = SubRule(1, id);
    if (subject)
        rule_grammar::PutAction(m_rule, *subject, next);
    else if (next)
        rule_grammar::PutCopy(m_rule, *next);
    else
        rule_grammar::PutEmpty(m_rule);
}

CString CInstRuleAction::R2L_GetString(TriggerId, WORD) { return m_matched; }
