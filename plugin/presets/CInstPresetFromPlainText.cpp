/*
 * A trigger at input 3 parses the table from input 0 into the presets, then selects the current
 * program again and reports on the outputs.
 */
#include "plugin/presets/CInstPresetFromPlainText.h"

#include <vector>

#include "platform/StringUtils.h"
#include "plugin/presets/PresetReadBracket.h"

void CInstPresetFromPlainText::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 3) return;
    CString table = InputString(0, id);
    const bool oneProgram = InputBoolean(2, id);
    PresetReadBracket bracket(GetSynth(), InputInt(1, id));
    m_text.Empty();
    std::vector<CString> names;
    const bool read = ReadPresetTable(table, names, oneProgram);
    if (read) JoinStrings(names, m_text, "\r\n", false);
    // Without a selected program no output fires; otherwise the names go out before the success or
    // failure answer.
    if (!bracket.SelectProgram(OutputAt(0), FirstLinkedCurrentProgram())) return;
    Send(1, NextTriggerId());
    Send(read ? 2 : 3, NextTriggerId());
}

CString CInstPresetFromPlainText::R2L_GetString(TriggerId, WORD index) { return index == 1 ? m_text : CString(); }
