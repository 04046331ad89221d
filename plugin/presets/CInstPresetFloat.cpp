/*
 * Carries one float between the host, the schematic and the program list, with m_value as the live
 * value. SetParameter brings in a host change, and L2R_TriggerId takes one from input 1 and tells
 * the host. m_busy is raised around sends that can loop back, and m_editing makes SetParameter
 * drop host values during an edit gesture. Records and text are handled below.
 */
#include "plugin/presets/CInstPresetFloat.h"

#include <vector>

#include "core/CConnectorIn.h"
#include "core/ExternalEventScope.h"
#include "platform/StringUtils.h"
#include "plugin/presets/PresetTextCells.h"

void CInstPresetFloat::SetParameter(std::int32_t, float value) {
    if (m_busy || m_editing) return;
    if (value == m_value) return;
    PresetFlagScope busy(m_busy);
    ExternalEventScope hostEvent(false);
    const TriggerId id = NextTriggerId();
    // The change coming back to input 1 through the schematic is not taken again.
    m_lastValueTrigger = static_cast<std::int32_t>(id);
    // Output 1 goes out before m_value changes, outputs 0 and 2 after it.
    SendOutput(1, id);
    m_value = value;
    // A locked preset changes only its live value; the stored program keeps the old one.
    if (!m_lock && IsCurrentProgramValid()) m_programs[m_currentProgram] = value;
    SendOutput(0, id);
    SendOutput(2, id);
}

void CInstPresetFloat::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
    case 1:
        if (!TakeValueFromInput(id)) return;
        // A change that arrives while m_busy is raised skips output 0 and the host, which breaks
        // the loop; output 2 is still sent.
        if (!m_busy) {
            PresetFlagScope busy(m_busy);
            SendOutput(0, id);
        }
        SendOutput(2, id);
        if (!m_busy && IsAutomated()) {
            // Raised again so that a host answering with SetParameter is turned away.
            PresetFlagScope busy(m_busy);
            NotifyHost(m_value, 0);
        }
        return;
    case 8:
        m_editing = InputAt(8) && InputAt(8)->R2L_GetBoolean(id) ? 1 : 0;
        if (IsAutomated()) AnnounceEditGesture(m_editing != 0, 0);
        RefreshPresetManagers();
        return;
    case 9:
        if (CConnectorIn* in = InputAt(9)) m_order = in->R2L_GetFloat(id);
        RefreshPresetManagers();
        return;
    default:
        return;
    }
}

float CInstPresetFloat::R2L_GetFloat(TriggerId, WORD) { return CurrentOutputValue(); }

void CInstPresetFloat::OnLoaded() {
    CInst::OnLoaded();
    if (m_editingFromInput) m_editing = InputAt(8) && InputAt(8)->R2L_GetBoolean(NextTriggerId()) ? 1 : 0;
}

void CInstPresetFloat::LoadData(CArchive& ar, std::int16_t version) {
    // Read whole before anything changes, so a record that fails leaves the component as it was.
    const std::int32_t count = ReadStoredCount(ar, sizeof(float));
    std::vector<float> programs(static_cast<std::size_t>(count), 0.0f);
    for (float& value : programs) ar >> value;
    BYTE lock = m_lock;
    if (version >= 23) ar >> lock;
    float value = m_value;
    // Older records have no live value, so it comes from the current program: at version 60 with
    // program 2 of 4 selected, programs[2] is taken. A version 80 record has lock and live value
    // but neither order nor editing flag.
    if (version >= 72) {
        ar >> value;
    } else if (m_currentProgram >= 0 && m_currentProgram < count) {
        value = programs[m_currentProgram];
    }
    float order = m_order;
    if (version >= 83) order = ReadStoredOrder(ar, version);
    BYTE editing = m_editing;
    const bool editingStored = version >= 101;
    if (editingStored) ar >> editing;

    m_programs = std::move(programs);
    m_lock = lock ? 1 : 0;
    m_value = value;
    m_order = order;
    if (editingStored) {
        m_editing = editing ? 1 : 0;
    } else {
        m_editingFromInput = 1;
        AddToAfterLoadList();
    }
}

// Writes the fields in the order in which LoadData reads its newest layout, so both must change
// together.
void CInstPresetFloat::SaveData(CArchive& ar) {
    ar << static_cast<std::int32_t>(m_programs.size());
    for (float value : m_programs) ar << value;
    ar << static_cast<BYTE>(m_lock ? 1 : 0) << m_value << m_order << static_cast<BYTE>(m_editing ? 1 : 0);
}

void CInstPresetFloat::WriteText(CString& text, bool currentOnly) {
    if (currentOnly) {
        text += FormatString("%.6f", static_cast<double>(m_value));
        return;
    }
    // Programs 0.5 and 1 become 0.500000, a tab and 1.000000.
    for (std::size_t i = 0; i < m_programs.size(); ++i) {
        if (i > 0) text += '\t';
        text += FormatString("%.6f", static_cast<double>(m_programs[i]));
    }
}

void CInstPresetFloat::ReadTextCells(TextCells& cells, bool currentOnly, bool) {
    const float defaultValue = PullDefault();
    if (currentOnly) {
        // Throws before the index is used on the list. Only the stored programs are filled here;
        // m_value is not touched.
        CheckCurrentProgram();
        cells.ReadFloat(m_programs[m_currentProgram], defaultValue);
    } else {
        for (float& value : m_programs) cells.ReadFloat(value, defaultValue);
    }
    cells.SkipLineRest();
}
