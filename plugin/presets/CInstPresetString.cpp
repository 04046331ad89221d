/*
 * Keeps one string per program and moves those strings between the inputs, the schematic archive
 * and the preset text table. SaveData and LoadData must agree on the field order: count, strings,
 * lock byte, current value, order number. In the table the programs form one line of cells
 * separated by TABs, with control characters escaped so that a string's own TAB or line end does
 * not split a cell.
 */
#include "plugin/presets/CInstPresetString.h"

#include <vector>

#include "core/CConnectorIn.h"
#include "platform/StringUtils.h"
#include "plugin/presets/PresetTextCells.h"

void CInstPresetString::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 1) {
        if (!TakeValueFromInput(id)) return;
        SendOutput(0, id);
        SendOutput(2, id);
    } else if (index == 4) {
        if (CConnectorIn* in = InputAt(4)) m_order = in->R2L_GetFloat(id);
        RefreshPresetManagers();
    }
}

CString CInstPresetString::R2L_GetString(TriggerId, WORD) { return CurrentOutputValue(); }

void CInstPresetString::LoadData(CArchive& ar, std::int16_t version) {
    // Every string takes at least its one-byte length prefix.
    const std::int32_t count = ReadStoredCount(ar, 1);
    // Everything is read into locals and moved to the members at the end, so an exception from a
    // short or refused record leaves the component as it was.
    std::vector<CString> programs;
    programs.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        CString value;
        ar >> value;
        programs.push_back(value);
    }
    BYTE lock = 0;
    CString value;
    ar >> lock >> value;
    const float order = ReadStoredOrder(ar, version);

    m_programs = std::move(programs);
    m_lock = lock ? 1 : 0;
    m_value = value;
    m_order = order;
}

void CInstPresetString::SaveData(CArchive& ar) {
    ar << static_cast<std::int32_t>(m_programs.size());
    for (const CString& value : m_programs) ar << value;
    ar << static_cast<BYTE>(m_lock ? 1 : 0) << m_value << m_order;
}

void CInstPresetString::WriteText(CString& text, bool currentOnly) {
    if (currentOnly) {
        CString cell = m_value;
        EscapeControlChars(cell);
        text += cell;
        return;
    }
    for (std::size_t i = 0; i < m_programs.size(); ++i) {
        if (i > 0) text += '\t';
        CString cell = m_programs[i];
        EscapeControlChars(cell);
        text += cell;
    }
}

void CInstPresetString::ReadTextCells(TextCells& cells, bool currentOnly, bool) {
    // Pulled once for the whole line; each missing cell takes this same default.
    const CString defaultValue = PullDefault();
    if (currentOnly) {
        // Must come before m_currentProgram is used as an index into m_programs.
        CheckCurrentProgram();
        cells.ReadField(m_programs[m_currentProgram], defaultValue);
    } else {
        for (CString& value : m_programs) cells.ReadField(value, defaultValue);
    }
    cells.SkipLineRest();
}
