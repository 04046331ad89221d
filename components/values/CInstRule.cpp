/*
 * Builds a rule's parser by walking the rules linked below it, then hands out the address of its
 * slot. The trigger id marks one pass over the grammar, and a per-thread depth count bounds the
 * recursion.
 */
#include "components/values/CInstRule.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/win32/MessageSink.h"

namespace {

// Builds nested in one another on this thread: a chain of rule components is walked by recursion.
thread_local int t_buildDepth = 0;

struct BuildLevel {
    BuildLevel() { ++t_buildDepth; }
    ~BuildLevel() { --t_buildDepth; }
    BuildLevel(const BuildLevel&) = delete;
    BuildLevel& operator=(const BuildLevel&) = delete;
};

}  // namespace

CInstRule::CInstRule(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

StoredRule* CInstRule::L2R_GetRule(TriggerId id, WORD) {
    if (id == m_buildId) return &m_rule;
    // The id is not noted here, so a shorter path in the same pass can still build this rule.
    if (t_buildDepth >= rule_grammar::kMaxRuleNesting) {
        OutputDebugString("Parser: rules nested deeper than 1000 levels are not built");
        return &m_rule;
    }
    // Noted before Build runs: a cycle leading back here then gets the slot's address instead of
    // recursing without end.
    m_buildId = id;
    const BuildLevel level;
    Build(id);
    return &m_rule;
}

StoredRule* CInstRule::SubRule(int output, TriggerId id) {
    CConnectorOut* connector = OutputAt(output);
    return connector ? connector->L2R_GetRule(id) : nullptr;
}

CString CInstRule::TextInput(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetString(id) : CString();
}

void CInstRule::SendWithNewId(int output) {
    if (CConnectorOut* connector = OutputAt(output)) connector->Send(NextTriggerId());
}
