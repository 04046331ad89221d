/*
 * Parses the text on input 0 with the grammar linked to output 0 and reports through the other
 * outputs. BuildGrammar fetches the root rule ahead of time, and a trigger only uses what it
 * stored. With a root, the order is output 2, the parse, output 1, then output 3; without one,
 * only output 1 is sent, with a result of false.
 */
#include "components/values/CInstCustomParser.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/win32/MessageSink.h"

CInstCustomParser::CInstCustomParser(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kTypeId, synth, parent, x, y) {}

void CInstCustomParser::BuildGrammar() {
    if (!GetSynth()) return;
    CConnectorOut* output = OutputAt(0);
    StoredRule* root = output ? output->L2R_GetRule(NextTriggerId()) : nullptr;
    m_root = rule_grammar::HandleOf(root);
    // Kept apart from the weak handle: after the root component is deleted this stays true, so a
    // trigger still runs a parse, which fails, and sends all three outputs.
    m_hasRoot = root != nullptr;
}

void CInstCustomParser::OnLoaded() { BuildGrammar(); }
void CInstCustomParser::Refresh() { BuildGrammar(); }

bool CInstCustomParser::TriggersOnLinkChange(WORD) { return false; }

bool CInstCustomParser::R2L_GetBoolean(TriggerId, WORD index) { return index == 1 && m_matched; }

void CInstCustomParser::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    const CString text = input ? input->R2L_GetString(id) : CString();
    CConnectorOut* matched = OutputAt(1);
    if (!m_hasRoot) {
        m_matched = false;
        if (matched) matched->Send(id);
        return;
    }
    if (CConnectorOut* starts = OutputAt(2)) starts->Send(id);
    const rule_grammar::ParseOutcome outcome = rule_grammar::Parse(m_root, text.GetString());
    if (outcome.leftRecursive)
        OutputDebugString("Parser: a rule reaches itself again before reading a character (left recursion); no match");
    else if (outcome.tooDeep)
        OutputDebugString("Parser: rules nested deeper than 1000 levels; no match");
    // Stored before the send, because a receiver may pull the result from output 1 while it is
    // being notified.
    m_matched = outcome.matched;
    if (matched) matched->Send(id);
    if (CConnectorOut* ended = OutputAt(3)) ended->Send(id);
}
