/*
 * Keeps one list of floats per program and a live list, m_value, whose elements are separate host
 * parameters. Changes come from the host through SetParameter and from the schematic through
 * L2R_TriggerId; output 3 is sent before such a change and output 4 after it, and the current
 * program is updated too unless m_lock is set. Selecting a program copies its list over the live
 * one. m_busy and the remembered trigger ids stop loops through the schematic. Live and stored
 * lists can differ in length, so an element is checked against the list it indexes.
 */
#include "plugin/presets/CInstPresetFloatArray.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/ExternalEventScope.h"
#include "core/ProcessGlobals.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"
#include "plugin/presets/PresetRecords.h"
#include "plugin/presets/PresetTextCells.h"

namespace {

// A program count that holds no values (an element count of 0) is still bounded, so a record
// cannot make the reader build an unbounded number of empty lists.
constexpr std::int32_t kMaxStoredPrograms = 1000000;

CString FormatCell(float value) { return FormatString("%.6f", static_cast<double>(value)); }

}  // namespace

// Starts with one program that has no elements, so it occupies no host parameters yet. The
// after-load pass is requested here because records hold neither the editing flag nor the element
// index.
CInstPresetFloatArray::CInstPresetFloatArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPresetBase(typeId, synth, parent, x, y), m_programs(1) {
    AddToAfterLoadList();
}

// The first program's length stands for all of them. Without programs the count is 0, even if
// m_value has elements.
std::int32_t CInstPresetFloatArray::GetNumParameters() {
    return m_programs.empty() ? 0 : static_cast<std::int32_t>(m_programs[0].size());
}

std::vector<float>* CInstPresetFloatArray::CurrentList() {
    return IsCurrentProgramValid() ? &m_programs[m_currentProgram] : nullptr;
}

void CInstPresetFloatArray::SendValueOutputs(TriggerId id) {
    if (!MaySend()) return;
    SendOutput(0, id);
    SendOutput(1, id);
}

void CInstPresetFloatArray::UpdateElementIndex() {
    const std::int32_t count = GetNumParameters();
    // The upper bound is applied first, so an empty list ends at 0 and not at -1. With 4 elements,
    // 9 gives 3 and -2 gives 0.
    m_elementIndex = std::max(std::min(PullInt(2), count - 1), 0);
}

void CInstPresetFloatArray::NotifyHostOfEveryElement() {
    if (m_busy || !IsAutomated()) return;
    // Held over the whole loop, so a host that answers one notification with SetParameter cannot
    // change the list being walked.
    PresetFlagScope busy(m_busy);
    for (std::size_t i = 0; i < m_value.size(); ++i) NotifyHost(m_value[i], static_cast<std::int32_t>(i));
}

// Hands out the live list itself, not a copy, so a receiver sees later changes and must copy what
// it wants to keep.
std::vector<float>* CInstPresetFloatArray::R2L_GetFloatArray(TriggerId, WORD) { return &m_value; }

// The index can lie past the end after the list shrank; the output then reads 0.
float CInstPresetFloatArray::R2L_GetFloat(TriggerId, WORD index) {
    if (index != 1 || m_elementIndex < 0 || static_cast<std::size_t>(m_elementIndex) >= m_value.size()) return 0.0f;
    return m_value[m_elementIndex];
}

std::int32_t CInstPresetFloatArray::R2L_GetInt(TriggerId, WORD index) { return index == 2 ? m_elementIndex : 0; }

float CInstPresetFloatArray::GetParameter(std::int32_t parameter) {
    const std::int32_t element = ElementOfParameter(parameter);
    // Covers a component without a first parameter as well as a live list shorter than the program
    // lists.
    if (element < 0 || static_cast<std::size_t>(element) >= m_value.size()) return PullDefault();
    return m_value[element];
}

// Elements are numbered from 1 in names. With the name Gain, first parameter 4 and at least 3
// elements, parameter 6 is element 2 and reads Gain-3.
CString CInstPresetFloatArray::GetParameterName(std::int32_t parameter) {
    const std::int32_t element = ElementOfParameter(parameter);
    if (element < 0) return GetName();
    return FormatString("%s-%d", GetName().GetString(), element + 1);
}

void CInstPresetFloatArray::SetParameter(std::int32_t parameter, float value) {
    if (m_busy || m_editing) return;
    const std::int32_t element = ElementOfParameter(parameter);
    if (element < 0 || static_cast<std::size_t>(element) >= m_value.size()) return;
    if (m_value[element] == value) return;
    PresetFlagScope busy(m_busy);
    ExternalEventScope hostEvent(false);
    const TriggerId id = NextTriggerId();
    // Remembered before the first send, so the same change coming back with this id is dropped in
    // L2R_TriggerId.
    m_lastValueTrigger = static_cast<std::int32_t>(id);
    SendOutput(3, id);
    m_value[element] = value;
    std::vector<float>* current = CurrentList();
    // Under lock only the live list changes. The length check is needed because the current
    // program's list may be shorter than m_value.
    if (!m_lock && current && static_cast<std::size_t>(element) < current->size()) (*current)[element] = value;
    SendValueOutputs(id);
    SendOutput(4, id);
}

void CInstPresetFloatArray::OnLoaded() {
    CInst::OnLoaded();
    // Without an engine there is no schematic to pull from or send to.
    if (!GetSynth()) return;
    CConnectorIn* editing = InputAt(12);
    m_editing = editing && editing->R2L_GetBoolean(NextTriggerId()) ? 1 : 0;
    // The index is settled before the outputs go out, since output 1 reads the element it selects.
    UpdateElementIndex();
    const TriggerId id = NextTriggerId();
    m_lastValueTrigger = static_cast<std::int32_t>(id);
    SendValueOutputs(id);
}

void CInstPresetFloatArray::ChangeElementCount(TriggerId id) {
    SendOutput(3, id);
    // A negative count empties the lists.
    const std::int32_t pulled = InputAt(1) ? InputAt(1)->R2L_GetInt(id) : 0;
    const std::size_t count = static_cast<std::size_t>(std::max(pulled, 0));
    const float defaultValue = PullDefault();
    // Existing values stay in place: going from 2 to 4 elements with default 0.5 keeps both and
    // appends two of 0.5, and going back to 2 cuts the tail. The live list gets the same length as
    // the programs.
    for (std::vector<float>& list : m_programs) list.resize(count, defaultValue);
    m_value.resize(count, defaultValue);
    SendValueOutputs(id);
    SendOutput(4, id);
}

void CInstPresetFloatArray::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 2) {
        // The index has its own remembered id, so one trigger that reaches both input 2 and a
        // value input is taken by each.
        if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_lastIndexTrigger)) return;
        UpdateElementIndex();
        SendOutput(2, id);
        return;
    }
    // The remaining inputs share one remembered id, which SetParameter and OnLoaded also set.
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_lastValueTrigger)) return;
    const bool hasElements = GetNumParameters() > 0;
    switch (index) {
    case 1:
        // In the exported run modes the element count is fixed.
        if (IsExportedRunMode()) return;
        ChangeElementCount(id);
        return;
    case 3: {
        if (!IsCurrentProgramValid() || !hasElements) return;
        // After the count shrank without a new index, the stale index addresses nothing.
        const std::size_t element = static_cast<std::size_t>(m_elementIndex);
        if (m_elementIndex < 0 || element >= m_value.size()) return;
        SendOutput(3, id);
        const float value = InputAt(3) ? InputAt(3)->R2L_GetFloat(id) : 0.0f;
        m_value[element] = value;
        std::vector<float>& current = m_programs[m_currentProgram];
        if (!m_lock && element < current.size()) current[element] = value;
        // When this change arrives during another send, outputs 0 and 1 and the host are skipped;
        // output 4 still goes out.
        if (!m_busy) {
            PresetFlagScope busy(m_busy);
            SendValueOutputs(id);
        }
        SendOutput(4, id);
        if (!m_busy && IsAutomated()) {
            PresetFlagScope busy(m_busy);
            NotifyHost(value, m_elementIndex);
        }
        return;
    }
    case 10: {
        if (!IsCurrentProgramValid() || !hasElements) return;
        SendOutput(3, id);
        const std::vector<float>* list = InputAt(10) ? InputAt(10)->R2L_GetFloatArray(id) : nullptr;
        // A missing or empty list leaves the values as they are.
        if (!list || list->empty()) return;
        // Copied before the resize, because the pointer refers to the sender's own list. The copy
        // is then fitted to the element count: with 4 elements, a list of 2 gets two defaults and
        // a list of 6 loses its last two.
        std::vector<float> value(*list);
        value.resize(static_cast<std::size_t>(GetNumParameters()), PullDefault());
        m_value = std::move(value);
        // Both lists have the full element count here, so the whole program is replaced.
        if (!m_lock) m_programs[m_currentProgram] = m_value;
        SendValueOutputs(id);
        SendOutput(4, id);
        NotifyHostOfEveryElement();
        return;
    }
    case 11: {
        if (!IsCurrentProgramValid() || !hasElements) return;
        SendOutput(3, id);
        // Resets the live list first; the stored program follows only when unlocked.
        std::fill(m_value.begin(), m_value.end(), PullDefault());
        if (!m_lock) m_programs[m_currentProgram] = m_value;
        SendValueOutputs(id);
        SendOutput(4, id);
        NotifyHostOfEveryElement();
        return;
    }
    case 12:
        m_editing = InputAt(12) && InputAt(12)->R2L_GetBoolean(id) ? 1 : 0;
        // The gesture is announced for the selected element alone, not for the whole array.
        if (IsAutomated()) AnnounceEditGesture(m_editing != 0, m_elementIndex);
        RefreshPresetManagers();
        return;
    case 13:
        if (CConnectorIn* in = InputAt(13)) m_order = in->R2L_GetFloat(id);
        RefreshPresetManagers();
        return;
    default:
        return;
    }
}

void CInstPresetFloatArray::L2R_SetNProgs(TriggerId count, WORD, BYTE clearFirst) {
    // The count travels in the trigger id argument and is held to at least 1, so this call never
    // leaves the program list empty.
    const std::size_t wanted =
        static_cast<std::size_t>(std::max<std::int32_t>(static_cast<std::int32_t>(count), 1));
    // Shrinking needs no default values. m_currentProgram is not adjusted and may then lie outside
    // the list, which is why other methods check it before indexing.
    if (!clearFirst && wanted <= m_programs.size()) {
        m_programs.resize(wanted);
        return;
    }
    // Read before the clear, since the element count comes from the first program's list.
    const std::size_t elements = static_cast<std::size_t>(GetNumParameters());
    std::size_t start = m_programs.size();
    if (clearFirst) {
        m_programs.clear();
        start = 0;
    }
    m_programs.resize(wanted);
    if (elements == 0) return;
    const float defaultValue = PullDefault();
    // Only new programs are filled. Growing from 2 to 4 fills programs 2 and 3; with clearFirst
    // the start is 0 and all 4 are filled.
    for (std::size_t p = start; p < wanted; ++p) m_programs[p].assign(elements, defaultValue);
}

void CInstPresetFloatArray::L2R_SetCurrentProg(TriggerId program, WORD, BYTE force) {
    const std::int32_t k = static_cast<std::int32_t>(program);
    if (k < 0 || !IsIncluded()) return;
    // Without force, selecting the current program again does nothing; with it, the stored list is
    // copied over the live one again.
    if (k >= GetNumPrograms() || (!force && k == m_currentProgram)) return;
    m_currentProgram = k;
    // Live changes made under lock are lost here unless L2R_SaveCurrentProg stored them first.
    m_value = m_programs[k];
    SendValueOutputs(NextTriggerId());
}

void CInstPresetFloatArray::L2R_ClearCurrentProg(WORD, BYTE notify) {
    // Throws when the current program is out of range, so the index on the next line is valid. It
    // resets only the stored list, hence the copy into m_value.
    ResetToDefault(true);
    m_value = m_programs[m_currentProgram];
    if (notify && MaySend()) SendOutput(0, NextTriggerId());
}

void CInstPresetFloatArray::L2R_SaveCurrentProg(WORD) {
    // Ignores m_lock: this is the explicit way to store live values that a locked preset kept out
    // of its program.
    if (IsCurrentProgramValid()) m_programs[m_currentProgram] = m_value;
}

// Changes stored programs only and keeps their lengths; the live list is left to the caller.
void CInstPresetFloatArray::ResetToDefault(bool currentOnly) {
    if (currentOnly) {
        CheckCurrentProgram();
        std::vector<float>& current = m_programs[m_currentProgram];
        std::fill(current.begin(), current.end(), PullDefault());
        return;
    }
    const float defaultValue = PullDefault();
    for (std::vector<float>& list : m_programs) std::fill(list.begin(), list.end(), defaultValue);
}

void CInstPresetFloatArray::LoadData(CArchive& ar, std::int16_t version) {
    std::int32_t programCount = 0;
    std::int32_t elementCount = 0;
    ar >> programCount >> elementCount;
    if (programCount < 0 || elementCount < 0 || programCount > kMaxStoredPrograms) {
        throw CArchiveException(CArchiveException::badSchema, CString(), "Preset record: bad program or element count");
    }
    // Multiplied in 64 bits, as the product of two valid counts can exceed 32: 100000 programs of
    // 100000 elements make 10000000000 values. The size is checked before the lists are allocated.
    const std::uint64_t values = static_cast<std::uint64_t>(programCount) * static_cast<std::uint64_t>(elementCount);
    CheckStoredBytes(ar, values, sizeof(float));
    // Read whole before anything changes, so a record that fails leaves the component as it was.
    std::vector<std::vector<float>> programs(static_cast<std::size_t>(programCount));
    for (std::vector<float>& list : programs) {
        list.resize(static_cast<std::size_t>(elementCount));
        for (float& value : list) ar >> value;
    }
    BYTE lock = 0;
    ar >> lock;
    // Without programs only the live list holds the element count's values, and before version 72
    // a record has none.
    const bool liveStored = version >= 72 && elementCount > 0;
    if (programs.empty() && elementCount > 0 && !liveStored) {
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                "Preset record: an element count without stored values");
    }
    if (liveStored) CheckStoredBytes(ar, static_cast<std::uint64_t>(elementCount), sizeof(float));
    // A record before version 72 has no live list, so the first program stands in for it. Without
    // programs the present live list is the starting point; the resize then fits either to the
    // stored element count.
    std::vector<float> live = programs.empty() ? m_value : programs[0];
    live.resize(static_cast<std::size_t>(elementCount), 0.0f);
    if (liveStored) {
        for (float& value : live) ar >> value;
    }
    float order = m_order;
    if (version >= 83) order = ReadStoredOrder(ar, version);

    m_programs = std::move(programs);
    m_lock = lock ? 1 : 0;
    m_value = std::move(live);
    m_order = order;
}

void CInstPresetFloatArray::SaveData(CArchive& ar) {
    const std::size_t elements = static_cast<std::size_t>(GetNumParameters());
    const float defaultValue = PullDefault();
    // The record names one element count for all lists, so each is written at exactly that length,
    // padded with the default or cut. Otherwise the reader would take later fields for values.
    auto writeList = [&](const std::vector<float>& list) {
        for (std::size_t i = 0; i < elements; ++i) ar << (i < list.size() ? list[i] : defaultValue);
    };
    ar << static_cast<std::int32_t>(m_programs.size()) << static_cast<std::int32_t>(elements);
    for (const std::vector<float>& list : m_programs) writeList(list);
    ar << static_cast<BYTE>(m_lock ? 1 : 0);
    // LoadData expects the live list between lock and order. With no programs the element count is
    // 0 and nothing is written here.
    writeList(m_value);
    ar << m_order;
}

void CInstPresetFloatArray::WriteChunk(CArchive& ar, bool currentOnly, bool withLiveCurrent) {
    if (currentOnly) {
        // A single program is written from the live list and without a program count, which is how
        // ReadChunk reads it back.
        WriteValueList(ar, m_value);
        return;
    }
    ar << static_cast<std::int32_t>(m_programs.size());
    for (std::size_t p = 0; p < m_programs.size(); ++p) {
        // Puts the live list in place of the current program's stored one, so changes not yet
        // stored reach the chunk.
        const bool live = withLiveCurrent && static_cast<std::int32_t>(p) == m_currentProgram;
        WriteValueList(ar, live ? m_value : m_programs[p]);
    }
}

void CInstPresetFloatArray::ReadChunk(CArchive& ar, bool currentOnly, std::int32_t) {
    const float defaultValue = PullDefault();
    if (currentOnly) {
        CheckCurrentProgram();
        // Fills the stored program; m_value changes only when the program is selected or copied
        // afterwards.
        ReadValueList(ar, m_programs[m_currentProgram], defaultValue);
        return;
    }
    std::int32_t remaining = 0;
    ar >> remaining;
    for (std::vector<float>& list : m_programs) {
        // The chunk may hold fewer programs than the component: with 2 in the chunk and 4 here,
        // the first two are read and the last two get the default. A count of 0 or less resets
        // them all.
        if (remaining > 0) {
            ReadValueList(ar, list, defaultValue);
            --remaining;
        } else {
            std::fill(list.begin(), list.end(), defaultValue);
        }
    }
}

void CInstPresetFloatArray::WriteText(CString& text, bool currentOnly) {
    if (currentOnly) {
        // The text starts with the element count in brackets, then has one row per element: its
        // number from 1, two tabs and the value.
        text += FormatString("(%d)", static_cast<int>(m_value.size()));
        for (std::size_t i = 0; i < m_value.size(); ++i) {
            text += FormatString("\r\n%d\t\t", static_cast<int>(i + 1));
            text += FormatCell(m_value[i]);
        }
        return;
    }
    const std::size_t elements = static_cast<std::size_t>(GetNumParameters());
    const float defaultValue = PullDefault();
    text += FormatString("(%d)", static_cast<int>(elements));
    for (std::size_t i = 0; i < elements; ++i) {
        text += FormatString("\r\n%d\t", static_cast<int>(i + 1));
        // Rows are elements and columns are programs. With two programs holding 0.5 and 1 as first
        // element, row 1 is the number 1, two tabs, 0.500000, a tab and 1.000000.
        for (const std::vector<float>& list : m_programs) {
            text += '\t';
            text += FormatCell(i < list.size() ? list[i] : defaultValue);
        }
    }
}

void CInstPresetFloatArray::ReadTextCells(TextCells& cells, bool currentOnly, bool) {
    cells.SkipBlanksAndTabs();
    // The bracketed row count is required; without it the text is refused before any value
    // changes.
    if (cells.Peek() != '(') ThrowPresetReadError();
    cells.Skip(1);
    std::int32_t rows = 0;
    cells.ReadInt(rows, 0);
    if (cells.Peek() != ')') ThrowPresetReadError();
    cells.Skip(1);
    const float defaultValue = PullDefault();
    // Element rows are taken in order; their numbers are not used.
    auto readRow = [&](const auto& readCells) {
        cells.SkipWhiteSpaceAndLineEnds();
        std::int32_t number = 0;
        cells.ReadInt(number, 0);
        --rows;
        readCells();
        cells.SkipLineRest();
    };
    if (currentOnly) {
        CheckCurrentProgram();
        for (float& element : m_programs[m_currentProgram]) {
            // Elements beyond the announced rows get the default: with 2 rows and 3 elements, the
            // third is reset.
            if (rows < 1) {
                element = defaultValue;
            } else {
                readRow([&] { cells.ReadFloat(element, defaultValue); });
            }
        }
        return;
    }
    const std::size_t elements = static_cast<std::size_t>(GetNumParameters());
    for (std::size_t i = 0; i < elements; ++i) {
        if (rows < 1) {
            for (std::vector<float>& list : m_programs)
                if (i < list.size()) list[i] = defaultValue;
        } else {
            readRow([&] {
                for (std::vector<float>& list : m_programs) {
                    // Read into a local even when this program's list is too short, so that the
                    // next cell still belongs to the next program.
                    float value = defaultValue;
                    cells.ReadFloat(value, defaultValue);
                    if (i < list.size()) list[i] = value;
                }
            });
        }
    }
}
