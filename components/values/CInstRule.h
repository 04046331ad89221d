#pragma once
// The base of the parser rule components: one rule slot, whose parser is built at most once per
// build pass (the pass's trigger id), which also ends the walk through a recursive grammar. A
// component's input 0 is where its parent links to it; its Rule outputs lead to its sub-rules.
#include <cstdint>

#include "components/values/RuleGrammar.h"
#include "core/CInst.h"

class CInstRule : public CInst {
public:
    CInstRule(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    StoredRule* L2R_GetRule(TriggerId id, WORD index) override;

    StoredRule& Slot() { return m_rule; }

protected:
    // Puts the new parser into the slot, or leaves it as it is.
    virtual void Build(TriggerId id) = 0;

    // The rule of the component below output i, built in the same pass; null without a link.
    StoredRule* SubRule(int output, TriggerId id);
    CString TextInput(int input, TriggerId id);
    void SendWithNewId(int output);

    StoredRule m_rule;

private:
    TriggerId m_buildId = 0xFFFFFFFF;
};
