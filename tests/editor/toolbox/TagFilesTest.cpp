/*
 * Checks the files that record which toolbox items carry a tag, one file for each tag. Writing
 * gathers the tags of the catalogue's modules and of the type symbols, writes a file for each
 * under a name fit for the file system, and only then deletes the tag files no longer needed. The
 * tests set up modules, write, and compare folder listings and bytes, also with a limit on file
 * size. The last test runs a folder watcher alongside, to tell the model's own writes from those
 * of others.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "core/DirectoryWatcherSet.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "platform/FileUtils.h"
#include "support/ArchiveBytes.h"
#include "support/ToolboxDataFolder.h"
#include "support/ToolboxDoubles.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::FileBytes;
using qm::test::FolderNames;
using qm::test::ReadWholeFile;
using qm::test::ScopedTestSymbol;
using qm::test::ToolboxDataFolderTest;

class TagFiles : public ToolboxDataFolderTest {
protected:
    std::string TagFile(const std::string& name) { return TagsPath() + "/" + name; }
    // Calls the free function directly, with no watcher involved. The model's own method of the
    // same name is used in the last test.
    void Write() { WriteTagFiles(model.GetItems()); }
    CGOToolboxItem& Item(std::size_t position) { return *model.GetItems()[position]; }
    // Makes one module for each inner list of tags, named m0, m1 and so on, and replaces the
    // catalogue with them. References from Item do not outlive the call.
    void Modules(const std::vector<std::vector<std::string>>& tagsPerModule) {
        std::vector<std::unique_ptr<CGOToolboxItem>> items;
        int n = 0;
        for (const auto& tags : tagsPerModule) {
            const std::string name = "m" + std::to_string(n++);
            items.push_back(ModuleItemAt(library.Path() + "/" + name + ".hom", name, tags));
        }
        model.ReplaceCatalogue(std::move(items));
    }
};

TEST_F(TagFiles, OneFileListsTheModulesThenTheTypesThatCarryTheTag) {
    ScopedTestSymbol twelve(12);
    ScopedTestSymbol thirty(30);
    twelve.symbol->m_tags = {"Filters"};
    thirty.symbol->m_tags = {"Other", "Filters"};
    // The two tags differ only in case and count as two, so just the first module belongs in
    // Filters.tag.
    Modules({{"Filters"}, {"filters"}});
    Write();
    const CString path = GetToolboxModule(Item(0))->GetPath();
    ArchiveBytes expected;
    // After the version each record opens with a byte: 2 before a string, 1 before a type id, 0 at
    // the end. The first string is the tag itself, the next ones are module paths.
    expected.U16(160).U8(2).ShortString("tag:Filters").U8(2).ShortString(path.GetString());
    expected.U8(1).U16(12).U8(1).U16(30).U8(0);
    EXPECT_EQ(ReadWholeFile(TagFile("Filters.tag")), expected.Get());
    EXPECT_EQ(FolderNames(TagsPath()), (std::vector<std::string>{"Filters.tag", "Other.tag", "filters.tag"}));
}

TEST_F(TagFiles, NamesAreMadeSafeCaseIsKeptAndEmptyTagsMakeNoFile) {
    // The slash cannot be part of a file name, and nul is a reserved device name on Windows, hence
    // a_b and fn_nul.
    Modules({{"a/b", "nul", ""}, {"Delay"}, {"delay"}});
    Write();
    EXPECT_EQ(FolderNames(TagsPath()), (std::vector<std::string>{"Delay.tag", "a_b.tag", "delay.tag", "fn_nul.tag"}));
    const FileBytes slashed = ReadWholeFile(TagFile("a_b.tag"));
    ASSERT_GT(slashed.size(), 10u);
    // The text starts at offset 4, after two bytes of version, one of record kind and one of
    // length. The file's contents keep the tag as it was typed; only the file name is altered.
    EXPECT_EQ(std::string(slashed.begin() + 4, slashed.begin() + 4 + 7), "tag:a/b");
}

TEST_F(TagFiles, TheFilesOfVanishedTagsGoAfterTheOthersAreWritten) {
    Modules({{"Old", "Keep"}, {"delay"}});
    Write();
    // Delay.tag must go although the tag delay is in use, so names are compared with their case.
    // The text file and the folder below must stay, the folder even though its name ends like a
    // tag file's.
    std::ofstream(TagFile("Delay.tag")) << "stale, of another case";
    std::ofstream(TagFile("notes.txt")) << "not a tag file";
    std::filesystem::create_directories(TagFile("Folder.tag"));
    Item(0).SetTags({"Keep"});
    Write();
    EXPECT_EQ(FolderNames(TagsPath()), (std::vector<std::string>{"Folder.tag", "Keep.tag", "delay.tag", "notes.txt"}));
}

TEST_F(TagFiles, AFailedWriteAtAnyLengthKeepsEveryPreviousFile) {
    Modules({{"Alpha", "Beta"}, {"Beta"}});
    Write();
    const FileBytes alpha = ReadWholeFile(TagFile("Alpha.tag"));
    const FileBytes beta = ReadWholeFile(TagFile("Beta.tag"));
    // Alpha gains a second module, Beta keeps the two it had, and Gamma is new.
    Item(0).SetTags({"Alpha", "Beta", "Gamma"});
    Item(1).SetTags({"Alpha", "Beta"});
    std::size_t largest = 0;
    {
        // A trial write without a limit gives the sizes. The earlier state is then restored,
        // including the absence of Gamma.tag.
        Write();
        for (const char* name : {"Alpha.tag", "Beta.tag"}) largest = std::max(largest, ReadWholeFile(TagFile(name)).size());
        qm::test::WriteBytesTo(TagFile("Alpha.tag"), alpha);
        qm::test::WriteBytesTo(TagFile("Beta.tag"), beta);
        std::filesystem::remove(TagFile("Gamma.tag"));
    }
    // Alpha.tag is the largest, one letter longer than Beta.tag with the same two modules, so no
    // limit here lets it be finished. Beta.tag may be finished at the last limit, but its bytes do
    // not change. Gamma.tag lists one module and fits under the higher limits, which is why it may
    // appear.
    for (std::size_t limit = 0; limit < largest; ++limit) {
        const int code = qm::test::RunWithFileSizeLimit(rlim_t(limit), [&] { return Write(), 0; });
        ASSERT_EQ(code, 0) << limit;
        ASSERT_EQ(ReadWholeFile(TagFile("Alpha.tag")), alpha) << limit;
        ASSERT_EQ(ReadWholeFile(TagFile("Beta.tag")), beta) << limit;
        for (const std::string& name : FolderNames(TagsPath()))
            ASSERT_TRUE(name == "Alpha.tag" || name == "Beta.tag" || name == "Gamma.tag") << "left: " << name << " at " << limit;
    }
}

// Waits (5 s at most) for the set to hold a path ending in suffix.
bool WaitForChangedPath(DirectoryWatcherSet& watchers, const std::string& suffix) {
    // 1000 rounds of 5 ms each. The lock lives in the inner block so that it is released before
    // the sleep, otherwise the watcher could hardly add a path.
    for (int i = 0; i < 1000; ++i) {
        {
            const auto lock = watchers.LockChangedPaths();
            for (const CString& path : watchers.ChangedPaths()) {
                const std::string text = path.GetString();
                if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
                    return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(TagFiles, TheModelsOwnWritesAreNotReportedButAWriteFromOutsideIs) {
    // The folder is made before watching starts, so that it is there for the watch and its
    // creation is no change.
    std::filesystem::create_directories(TagsPath());
    DirectoryWatcherSet watchers;
    watchers.Folders().push_back(GetUserDataFolder());
    watchers.RestartAll();
    ToolboxModel watched(&watchers);
    std::vector<std::unique_ptr<CGOToolboxItem>> items;
    items.push_back(ModuleItemAt(library.Path() + "/m.hom", "m", {"Mine"}));
    watched.ReplaceCatalogue(std::move(items));
    // This model was given the watcher set, so it can keep its own writes out of the reports. The
    // set must be active again afterwards, or outside changes would go unnoticed.
    watched.WriteTagFiles();
    ASSERT_TRUE(std::filesystem::is_regular_file(TagFile("Mine.tag")));
    EXPECT_TRUE(watchers.IsActive());

    std::ofstream(TagFile("Outside.tag")) << "x";
    // Mine.tag was written earlier, so waiting for the later file gives a report about it time to
    // arrive before the paths are checked.
    ASSERT_TRUE(WaitForChangedPath(watchers, "Outside.tag"));
    for (const CString& path : watchers.TakeChangedPaths())
        EXPECT_EQ(std::string(path.GetString()).find("Mine"), std::string::npos) << path.GetString();
}

}  // namespace
