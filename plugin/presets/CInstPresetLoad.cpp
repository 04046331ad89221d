/*
 * Reads a preset file in three steps that must each succeed: the fixed header, an optional version
 * marker, then the preset records. L2R_TriggerId pulls the inputs, runs LoadFile inside a read
 * bracket, selects a program and fires the outputs, whose pulls are answered from m_text and
 * m_fileVersion.
 */
#include "plugin/presets/CInstPresetLoad.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "plugin/presets/PresetChunk.h"
#include "plugin/presets/PresetFileHeader.h"
#include "plugin/presets/PresetReadBracket.h"

void CInstPresetLoad::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 6) return;
    const CString path = InputString(0, id);
    const bool oneProgram = InputBoolean(2, id);
    const CString pluginId = InputString(3, id);
    const std::int32_t lowest = std::max(InputInt(4, id), 0);
    // An upper limit below the lower one is raised to it: 5 and 3 give the window 5 to 5. Without
    // a link there is no upper limit.
    const std::int32_t highest = HasLinks(5) ? std::max(lowest, InputInt(5, id)) : INT32_MAX;
    PresetReadBracket bracket(GetSynth(), InputInt(1, id));
    m_text.Empty();
    std::int32_t program = -1;
    const bool loaded = LoadFile(path, oneProgram, pluginId, lowest, highest, program);
    // A failed load or a single program file leaves -1 here, so the program already current is
    // selected again.
    if (program < 0) program = FirstLinkedCurrentProgram();
    if (!bracket.SelectProgram(OutputAt(0), program)) return;
    Send(1, NextTriggerId());
    // The version and the success answer share one trigger id, and the version goes first.
    const TriggerId answer = NextTriggerId();
    if (loaded) Send(4, answer);
    Send(loaded ? 2 : 3, answer);
}

bool CInstPresetLoad::LoadFile(const CString& path, bool oneProgram, const CString& id, std::int32_t lowest,
                               std::int32_t highest, std::int32_t& program) {
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead)) return false;
        std::vector<std::uint8_t> header(PresetFileHeaderBytes(!oneProgram));
        if (file.Read(header.data(), static_cast<UINT>(header.size())) != header.size()) return false;
        std::int32_t version = 0;
        if (!CheckPresetFileHeader(header.data(), header.size(), !oneProgram, id, lowest, highest, version)) {
            return false;
        }
        CArchive ar(&file, CArchive::load);
        std::int32_t marked = 0;
        if (ReadChunkVersionMarker(ar, marked)) {
            // The marker replaces the header's version, so it must pass the window too: with a
            // window of 1 to 4, a header of 2 and a marker of 5 are refused.
            if (marked < lowest || marked > highest) return false;
            version = marked;
        }
        std::vector<CString> names;
        const std::int32_t current = ReadPresetRecords(ar, names, oneProgram);
        if (current < 0) return false;
        JoinStrings(names, m_text, "\r\n", false);
        program = oneProgram ? -1 : current;
        // Set only on success, so a failed load keeps the version of the last good one, while
        // m_text is already empty.
        m_fileVersion = version;
        return true;
    } catch (...) {
        // A file that cannot be read, or a marker cut short, fails the load like a foreign one.
        return false;
    }
}

CString CInstPresetLoad::R2L_GetString(TriggerId, WORD index) { return index == 1 ? m_text : CString(); }

std::int32_t CInstPresetLoad::R2L_GetInt(TriggerId, WORD index) { return index == 4 ? m_fileVersion : 0; }
