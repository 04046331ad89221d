/*
 * Reads the goal list that follows the version number of a schematic archive and turns it into
 * texts. ReadSchematicGoalData opens a plain file or a ZIP, and both ways end in
 * ReadGoalDataFromArchive.
 */
#include "modules/SchematicGoalData.h"

#include <cstdint>

#include "modules/SchematicContainer.h"
#include "platform/FileUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

std::vector<CString> ReadGoalDataFromArchive(CArchive& ar) {
    std::vector<CString> goals;
    std::int16_t version = 0;
    ar >> version;
    // A version stored with 5000 added counts without it: 5136 becomes 136 and has goals, 5135
    // becomes 135 and has none.
    if (version > 5000) version = static_cast<std::int16_t>(version - 5000);
    if (version < 136) return goals;
    int count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        CString name;
        int completed = 0;
        ar >> name >> completed;
        CString entry;
        entry.Format("%s,%d", name.GetString(), completed);
        if (completed == 1) {
            // Seconds are stored only behind a flag of exactly 1; reading them otherwise would eat
            // into the next goal.
            int seconds = 0;
            ar >> seconds;
            entry.AppendFormat(",%d", seconds);
        }
        goals.push_back(entry);
    }
    return goals;
}

std::vector<CString> ReadSchematicGoalData(const CString& path) {
    if (!FileExists(path)) return {};
    if (IsZipFile(path)) {
        SchematicContainer container(path, true);
        return ReadGoalDataFromArchive(container.GetArchive());
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return {};
    CArchive ar(&file, CArchive::load, 4096);
    return ReadGoalDataFromArchive(ar);
}
