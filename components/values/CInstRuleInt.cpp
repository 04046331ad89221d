/*
 * Builds an integer rule and turns each reported match into a number that can be pulled.
 */
#include "components/values/CInstRuleInt.h"

#include <charconv>

CInstRuleInt::CInstRuleInt(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstRule(kTypeId, synth, parent, x, y) {
    // For "+42" the sign is dropped and 42 parsed. The member is set before the send, so receivers
    // pulling at once get 42.
    rule_grammar::SetMatchReport(m_rule, [this](std::string_view text) {
        // The grammar took only a sign and digits within 32 bits; from_chars knows no '+'.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        std::int32_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        m_value = value;
        SendWithNewId(1);
    });
}

void CInstRuleInt::Build(TriggerId id) { rule_grammar::PutInteger(m_rule, SubRule(0, id)); }

std::int32_t CInstRuleInt::R2L_GetInt(TriggerId, WORD) { return m_value; }
