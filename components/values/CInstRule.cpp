#include "components/values/CInstRule.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

CInstRule::CInstRule(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

StoredRule* CInstRule::L2R_GetRule(TriggerId id, WORD) {
    if (id == m_buildId) return &m_rule;
    m_buildId = id;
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
