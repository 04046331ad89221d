/*
 * Checks that a file written through the writer appears at its target only on commit. Each test
 * works in a fresh folder, and several count its entries afterwards to see that no temporary file
 * remains. The writer reports trouble through its return values and keeps the errno value in
 * Error, so the tests cover a refused commit and a folder that does not exist as well as success.
 */
#include "platform/AtomicFileWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace {

using qm::AtomicFileWriter;
using qm::test::TempFolder;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// With only the target in the folder the count is 1; a leftover temporary file would make it 2.
std::size_t EntryCount(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(AtomicFileWriter, CommitReplacesTheTargetAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string target = folder.Path() + "/settings";
    WriteText(target, "old");
    {
        // The mode given here must be the one the target has after the commit, even though an
        // older file was there.
        AtomicFileWriter writer(target, 0600);
        ASSERT_TRUE(writer.IsOpen());
        ASSERT_TRUE(writer.Write("new contents", 12));
        // Until the commit the old file is what readers see.
        EXPECT_EQ(FileText(target), "old");
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(FileText(target), "new contents");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFileWriter, AWriterThatIsNotCommittedLeavesTheOldFileAndNoTrace) {
    TempFolder folder;
    const std::string target = folder.Path() + "/settings";
    WriteText(target, "old");
    {
        // Leaves the block without a commit, so the destructor has to remove what was written.
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.Write("half", 4));
    }
    EXPECT_EQ(FileText(target), "old");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicFileWriter, WithoutReplaceAnExistingTargetStaysAndTheCommitFails) {
    TempFolder folder;
    const std::string target = folder.Path() + "/copy";
    WriteText(target, "kept");
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Write("other", 5));
    // False forbids replacing, so an existing target makes the commit fail instead of being
    // overwritten.
    EXPECT_FALSE(writer.Commit(false));
    EXPECT_EQ(writer.Error(), EEXIST);
    EXPECT_EQ(FileText(target), "kept");
    // The writer is still alive here, so the failed commit itself must have removed the temporary
    // file.
    EXPECT_EQ(EntryCount(folder.Path()), 1u);

    AtomicFileWriter fresh(folder.Path() + "/fresh");
    ASSERT_TRUE(fresh.Write("x", 1));
    EXPECT_TRUE(fresh.Commit(false));
    EXPECT_EQ(FileText(folder.Path() + "/fresh"), "x");
}

TEST(AtomicFileWriter, AMissingFolderIsReportedNotCreated) {
    TempFolder folder;
    // The failure is found on construction; later calls on this writer just answer false.
    AtomicFileWriter writer(folder.Path() + "/missing/file");
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(writer.Error(), ENOENT);
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Commit());
}

TEST(AtomicFileWriter, WriteAtRewritesBytesAlreadyWrittenAndKeepsTheEnd) {
    TempFolder folder;
    const std::string target = folder.Path() + "/header";
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Write("size=????;body", 14));
    // Offset 5 is right behind "size=", so the four question marks are replaced. The next Write
    // still goes to the end at offset 14, not to offset 9 where this one stopped.
    ASSERT_TRUE(writer.WriteAt(5, "0014", 4));
    ASSERT_TRUE(writer.Write("!", 1));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(FileText(target), "size=0014;body!");
}

}  // namespace
