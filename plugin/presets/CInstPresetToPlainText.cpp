/*
 * A trigger on input 2 builds the whole table into m_text first and then triggers outputs 1 and 2,
 * so a pull on output 1 finds the finished text.
 */
#include "plugin/presets/CInstPresetToPlainText.h"

#include <vector>

#include "platform/StringUtils.h"

void CInstPresetToPlainText::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 2) return;
    std::vector<CString> names;
    SplitString(InputString(0, id), names, ",", true, true);
    const bool oneProgram = InputBoolean(1, id);
    m_text.Empty();
    WritePresetTable(m_text, names, oneProgram);
    Send(1, NextTriggerId());
    Send(2, NextTriggerId());
}

CString CInstPresetToPlainText::R2L_GetString(TriggerId, WORD index) { return index == 1 ? m_text : CString(); }
