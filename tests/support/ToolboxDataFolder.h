#pragma once
// Test fixture: the toolbox's files in the per-user data folder ("recent.dat" and "Tags") removed
// before and after a test, and the helpers to read them, list them and build catalogue items.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "core/CInst.h"
#include "editor/CModule.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/ToolboxLibrary.h"

namespace qm::test {

using FileBytes = std::vector<std::uint8_t>;

inline FileBytes ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the entries of a folder, sorted; none when it does not exist.
inline std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the body in a child process whose files may grow to limit bytes at most.
inline int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    return RunInChildProcess([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &bound) != 0) return 90;
        return body();
    });
}

class ToolboxDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        std::error_code ignored;
        std::filesystem::remove(RecentPath(), ignored);
        std::filesystem::remove_all(TagsPath(), ignored);
    }
    static std::string RecentPath() { return qm::ToNativePath(GetRecentItemsFilePath()); }
    static std::string TagsPath() { return qm::ToNativePath(GetTagsFolder()); }

    // A module item whose entry was read from a file at the path (written here).
    std::unique_ptr<CGOToolboxItem> ModuleItemAt(const std::string& path, const std::string& name,
                                                 std::vector<std::string> tags = {}) {
        WriteModuleFile(path, ModuleFileFields(name, "", {}, false, std::move(tags)));
        auto module = std::make_unique<CModule>();
        std::int16_t version = 0;
        EXPECT_TRUE(module->Load(CString(path.c_str()), true, version));
        return std::make_unique<CGOToolboxItem>(&model, std::unique_ptr<IToolboxModuleEntry>(std::move(module)));
    }
    std::unique_ptr<CGOToolboxItem> PrimitiveItem(std::int16_t typeId) {
        return std::make_unique<CGOToolboxItem>(&model, std::make_unique<CInst>(typeId, nullptr, nullptr, 0, 0));
    }

    TempFolder library;
    ToolboxModel model;
};

}  // namespace qm::test
