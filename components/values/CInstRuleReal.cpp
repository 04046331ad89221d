/*
 * Builds a real number rule and turns each reported match into a float that can be pulled.
 */
#include "components/values/CInstRuleReal.h"

#include <charconv>

CInstRuleReal::CInstRuleReal(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstRule(kTypeId, synth, parent, x, y) {
    rule_grammar::SetMatchReport(m_rule, [this](std::string_view text) {
        // Read as strtod reads it in the C locale; from_chars knows no '+'.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double value = 0;
        // The general format takes plain and exponent notation, so "+1.5e2" gives 150. It is
        // parsed as a double and narrowed only when stored.
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
        m_value = static_cast<float>(value);
        SendWithNewId(1);
    });
}

void CInstRuleReal::Build(TriggerId id) { rule_grammar::PutReal(m_rule, SubRule(0, id)); }

float CInstRuleReal::R2L_GetFloat(TriggerId, WORD) { return m_value; }
