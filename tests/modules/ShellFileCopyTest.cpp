/*
 * Copies small files below a temporary folder and checks contents, permission bits and error
 * numbers. Sources and targets are collected with AddPath and copied by Run, which answers 0 on
 * success, while CopyFileReplacing handles a single pair and answers an errno value.
 */
#include "modules/ShellFileCopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Paths.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using qm::test::TempFolder;

CString Sys(const std::string& native) { return qm::FromNativePath(native); }
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShellFileCopy, CopiesEachSourceOntoItsTarget_OrIntoOneFolder) {
    TempFolder root;
    const std::string a = root.Path() + "/a.bin", b = root.Path() + "/b.bin", folder = root.Path() + "/into";
    WriteText(a, "first");
    WriteText(b, "second");
    ::chmod(a.c_str(), 0755);
    fs::create_directory(folder);
    // Longer than the new contents, so a copy that overwrote without shortening the file would
    // leave a tail behind "first".
    WriteText(root.Path() + "/old", "old contents that are longer");

    ShellFileCopy pairs;
    pairs.AddPath(ShellFileCopy::SourceList, Sys(a));
    pairs.AddPath(ShellFileCopy::TargetList, Sys(root.Path() + "/old"));
    EXPECT_EQ(pairs.Run(), 0);
    EXPECT_EQ(FileText(root.Path() + "/old"), "first");
    struct stat st {};
    ASSERT_EQ(::stat((root.Path() + "/old").c_str(), &st), 0);
    // The source was set to 0755, and the target takes over these bits along with the contents.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    ShellFileCopy many;
    many.AddPath(ShellFileCopy::SourceList, Sys(a));
    many.AddPath(ShellFileCopy::SourceList, Sys(b));
    // A single target that is a folder receives both sources under their own file names.
    many.AddPath(ShellFileCopy::TargetList, Sys(folder));
    EXPECT_EQ(many.Run(), 0);
    EXPECT_EQ(FileText(folder + "/a.bin"), "first");
    EXPECT_EQ(FileText(folder + "/b.bin"), "second");
}

TEST(ShellFileCopy, FailedCopy_ReportsTheErrorAndLeavesTheTarget) {
    TempFolder root;
    const std::string target = root.Path() + "/target";
    WriteText(target, "kept");
    struct Case {
        std::string source;
        int error;
    };
    // The second source is the folder itself, which exists but cannot be read as a file, hence
    // EISDIR.
    const Case cases[] = {{root.Path() + "/missing", ENOENT}, {root.Path(), EISDIR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(CopyFileReplacing(Sys(c.source), Sys(target)), c.error);
        EXPECT_EQ(FileText(target), "kept");
    }
    ShellFileCopy nothing;
    // Running with no paths added counts as a failure, not as an empty success.
    EXPECT_NE(nothing.Run(), 0);
}

}  // namespace
