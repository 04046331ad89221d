#pragma once
// What the export tests share: the editing run mode, the application folder pointed at the build's
// template folder (the stripped quillmere.so and quillmere-standalone) or at a folder of the test's
// making, the preferences put back afterwards, captured messages, a folder for the targets and the
// demo plug-in schematic; and readers of an exported file's template part and appended entries.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "modules/AppendedFileList.h"
#include "modules/AppendedFiles.h"
#include "platform/FileUtils.h"
#include "platform/mfc/CFile.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "tools/PluginSchematicBuilder.h"
#include "TestPaths.h"

namespace qm::test {

class ScopedApplicationFolder {
public:
    explicit ScopedApplicationFolder(const CString& folder) { SetApplicationFolder(folder); }
    ~ScopedApplicationFolder() { SetApplicationFolder(CString()); }
    ScopedApplicationFolder(const ScopedApplicationFolder&) = delete;
    ScopedApplicationFolder& operator=(const ScopedApplicationFolder&) = delete;
};

class ScopedPreferences {
public:
    ScopedPreferences() : m_saved(GetPreferences()) {}
    ~ScopedPreferences() { GetPreferences() = m_saved; }
    ScopedPreferences(const ScopedPreferences&) = delete;
    ScopedPreferences& operator=(const ScopedPreferences&) = delete;

private:
    CPreferences m_saved;
};

inline std::vector<BYTE> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The directory of an exported file, first-written entry first; empty when it has none.
inline std::vector<AppendedFileEntry> ReadEntries(const std::string& path) {
    std::vector<AppendedFileEntry> entries;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) return entries;
    if (!ReadAppendedDirectory(file, entries)) return {};
    return std::vector<AppendedFileEntry>(entries.rbegin(), entries.rend());
}

// A stream entry's payload as it was before scrambling.
inline std::vector<BYTE> UnscrambledPayload(const std::vector<BYTE>& file, const AppendedFileEntry& entry) {
    if (std::size_t(entry.offset) + entry.size > file.size()) return {};
    std::vector<BYTE> payload(file.begin() + entry.offset, file.begin() + entry.offset + entry.size);
    UnscrambleBytes(payload.data(), payload.size(), kAppendedPayloadRotations);
    return payload;
}

// The files of a folder whose names begin with the prefix.
inline std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    return found;
}

// The section names of an ELF file as binutils' readelf lists them.
inline std::vector<std::string> ElfSectionNames(const std::string& path) {
    const CString listing = RunProcessCaptureOutput(QM_READELF, {"-S", "-W", path.c_str()}, CString(), false);
    std::vector<std::string> names;
    std::istringstream lines{std::string(listing.View())};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t index = line.find("] ");
        if (line.find('[') == std::string::npos || index == std::string::npos) continue;
        std::istringstream fields(line.substr(index + 2));
        std::string name;
        if (fields >> name) names.push_back(name);
    }
    return names;
}

class ExportRig {
public:
    ExportRig() {
        qm::pluginbuild::BuildDemoSchematic(Module());
        settings = qm::pluginbuild::MakeSettings("Demo Plug", "Tallowbrook", "abcd", 7, false);
        GetPreferences().m_fileCompression = false;
        GetPreferences().m_warnOverwrites = true;
    }

    CInstCustom& Module() { return *schematic.module; }
    std::string Target(const std::string& name) const { return out.Path() + "/" + name; }
    // The program template, which the build puts beside the plug-in template.
    static std::string StandaloneTemplate() { return Text(GetFolderPart(QM_PLUGIN_TEMPLATE)) + "/quillmere-standalone"; }
    static std::string Text(const CString& text) { return std::string(text.View()); }
    // Work copies and temporary programs the exporters make; none may stay behind.
    static std::vector<std::string> LeftoverWorkFiles() {
        const std::string data = qm::ToNativePath(GetUserDataFolder());
        std::vector<std::string> left = FilesStartingWith(data, "tempdll-");
        for (const std::string& path : FilesStartingWith(data, "exesrc-")) left.push_back(path);
        return left;
    }

    ScopedRunMode editing{0};
    CapturingMessageSink messages;
    ScopedApplicationFolder application{GetFolderPart(QM_PLUGIN_TEMPLATE)};
    ScopedPreferences preferences;
    TempFolder out;
    qm::pluginbuild::PluginSchematic schematic;
    CVstExportSettings settings;
};

}  // namespace qm::test
