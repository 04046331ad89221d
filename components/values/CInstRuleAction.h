#pragma once
// Reports the text its subject (output 1) matched on output 2, white space trimmed, then goes
// on with the next rule (output 0) when one is linked. The report is sent while the parse runs,
// also when what follows fails. With only next linked it holds a copy of next's present parser;
// with nothing linked, an empty parser, which fails.
#include "components/values/CInstRule.h"

class CInstRuleAction final : public CInstRule {
public:
    static constexpr std::int16_t kTypeId = 250;

    CInstRuleAction(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    void Build(TriggerId id) override;

    CString m_matched;
};
