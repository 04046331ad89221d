/*
 * A trigger on input 5 pulls the other inputs and writes one file: a header, then the chunk of
 * preset records. The chunk is built in memory first, because the header carries its length and
 * the program count that writing the records returns. A saved file fires output 1, a refused or
 * failed one output 2.
 */
#include "plugin/presets/CInstPresetSave.h"

#include <algorithm>
#include <string>

#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "plugin/presets/PresetChunk.h"
#include "plugin/presets/PresetFileHeader.h"

void CInstPresetSave::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 5) return;
    const CString path = InputString(0, id);
    std::vector<CString> names;
    SplitString(InputString(1, id), names, ",", true, true);
    const bool oneProgram = InputBoolean(2, id);
    const CString pluginId = InputString(3, id);
    const std::int32_t version = InputInt(4, id);
    const bool saved = SaveFile(path, names, oneProgram, pluginId, version);
    Send(saved ? 1 : 2, NextTriggerId());
}

bool CInstPresetSave::SaveFile(const CString& path, std::vector<CString>& names, bool oneProgram, const CString& id,
                               std::int32_t version) {
    try {
        const std::string native = qm::ToNativePath(path);
        if (native.empty()) return false;
        CreateFolderPath(GetFolderPart(path));
        CMemFile chunk(1024);
        PresetFileHeader header;
        header.bank = !oneProgram;
        header.id = id;
        // A negative version becomes 0, and the chunk's marker takes the same number as the
        // header.
        header.version = std::max(version, 0);
        {
            CArchive ar(&chunk, CArchive::store);
            WriteChunkVersionMarker(ar, header.version);
            header.programCount = WritePresetRecords(ar, names, oneProgram, false);
            // Closing flushes what the archive still buffers; without it the chunk's length and
            // data below could come up short.
            ar.Close();
        }
        // WritePresetRecords has cut the list to the one name written in the chunk.
        if (oneProgram && !names.empty()) header.programName = names.front();
        const std::vector<std::uint8_t> head =
            WritePresetFileHeader(header, static_cast<std::uint32_t>(chunk.GetLength()));
        // The old file stays until the new one is whole.
        qm::AtomicFileWriter file(native);
        if (!file.IsOpen()) return false;
        if (!file.Write(head.data(), head.size())) return false;
        if (!file.Write(chunk.GetData(), static_cast<std::size_t>(chunk.GetLength()))) return false;
        return file.Commit();
    } catch (...) {
        return false;
    }
}
