/*
 * Checks the conversion between program paths, which are Windows-1252 text with either separator,
 * and native paths, which are UTF-8 with '/'. The folder lookups and the file and folder tests are
 * then run on top of that conversion. Tests that touch the disk create or inspect entries by their
 * native names and hand the functions the 1252 form, so a wrong conversion shows up as a missing
 * file.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

using qm::test::ScopedEnvironmentVariable;
using qm::test::TempFolder;

// Copies the bytes unchanged, so the result is still 1252 and not UTF-8.
std::string Text(const CString& s) { return std::string(s.View()); }

// Asks the system directly with a UTF-8 path, so the result does not depend on the functions under
// test.
bool NativeFolderExists(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(Paths, ToNativePathTurnsSeparatorsAndConvertsToUtf8) {
    struct Case {
        const char* system;
        const char* native;
    };
    // In the 1252 rows one byte grows into two or three: 0xE9 becomes C3 A9, and 0x80, the euro
    // sign, becomes E2 82 AC. A drive letter gets no special treatment.
    const Case cases[] = {
        {"", ""},
        {"file.txt", "file.txt"},
        {"dir\\sub\\file.txt", "dir/sub/file.txt"},
        {"\\abs\\file", "/abs/file"},
        {"mixed/one\\two/three", "mixed/one/two/three"},
        {"/already/native/", "/already/native/"},
        {"C:\\Temp\\x.hom", "C:/Temp/x.hom"},  // no drive emulation: stays as written
        {"caf\xE9\\na\xEFve.txt", "caf\xC3\xA9/na\xC3\xAFve.txt"},
        {"\x80\\\x9F", "\xE2\x82\xAC/\xC5\xB8"},
    };
    for (const Case& c : cases) EXPECT_EQ(qm::ToNativePath(c.system), c.native) << c.system;
    EXPECT_EQ(qm::ToNativePath(nullptr), "");
}

TEST(Paths, FromNativePathKeepsSlashesAndConvertsTo1252) {
    EXPECT_EQ(Text(qm::FromNativePath("/home/u/caf\xC3\xA9/x.txt")), "/home/u/caf\xE9/x.txt");
    EXPECT_EQ(Text(qm::FromNativePath("\xE2\x82\xAC")), "\x80");
    // A character that 1252 lacks turns into a single '?', though it takes three bytes in UTF-8.
    // Such a path cannot be converted back.
    EXPECT_EQ(Text(qm::FromNativePath("a/\xE4\xB8\xAD")), "a/?");
    // Every 1252 path comes back, with '/' for '\'.
    EXPECT_EQ(Text(qm::FromNativePath(qm::ToNativePath("d\xE9j\xE0\\vu\x80"))), "d\xE9j\xE0/vu\x80");
}

TEST(Paths, ApplicationFolderIsTheFolderOfTheLoadedEngine) {
    const CString folder = qm::ApplicationFolder();
    const CString file = qm::ApplicationFilePath();
    ASSERT_FALSE(folder.IsEmpty());
    // The folder ends in a slash, so a file name can be appended directly, and the file path
    // starts with exactly this text.
    EXPECT_EQ(folder[folder.GetLength() - 1], '/');
    EXPECT_EQ(folder[0], '/');
    EXPECT_TRUE(qm::FolderExists(folder));
    EXPECT_TRUE(qm::FileExists(file));
    EXPECT_EQ(file.Left(folder.GetLength()), folder);
    // The tests link the engine statically, so the engine's file is this executable.
    char exe[PATH_MAX];
    // Resolves the link to the real path of the running executable.
    ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
    EXPECT_EQ(Text(file), qm::FromNativePath(exe).View());
}

// One folder function with the variable that moves it and the default below HOME that applies
// otherwise.
struct XdgCase {
    const char* variable;
    const char* defaultBelowHome;
    CString (*folder)();
};

class PathsXdg : public ::testing::TestWithParam<XdgCase> {};

// The environment changes between calls and the result must follow each time, so a folder function
// that cached its first answer would fail here.
TEST_P(PathsXdg, VariableIsHonouredAndHomeIsTheDefault) {
    const XdgCase& c = GetParam();
    ScopedEnvironmentVariable home("HOME", "/home/tester");
    ScopedEnvironmentVariable variable(c.variable, "/srv/xdg");
    EXPECT_EQ(Text(c.folder()), "/srv/xdg/Tallowbrook/Quillmere/");

    // Extra trailing slashes are dropped before the program's own folders are appended.
    variable.Set("/srv/xdg//");
    EXPECT_EQ(Text(c.folder()), "/srv/xdg/Tallowbrook/Quillmere/");

    // The variable holds UTF-8 like any native path, while the returned folder is 1252.
    variable.Set("/srv/caf\xC3\xA9");
    EXPECT_EQ(Text(c.folder()), "/srv/caf\xE9/Tallowbrook/Quillmere/");

    // Null, empty and relative values all lead to this path. For XDG_DATA_HOME it starts with
    // /home/tester/.local/share/.
    const std::string fallback = std::string("/home/tester/") + c.defaultBelowHome + "/Tallowbrook/Quillmere/";
    variable.Set(nullptr);
    EXPECT_EQ(Text(c.folder()), fallback);
    variable.Set("");
    EXPECT_EQ(Text(c.folder()), fallback);
    variable.Set("relative/xdg");  // relative values are invalid by the XDG rules
    EXPECT_EQ(Text(c.folder()), fallback);
}

// The last argument names each instance after its variable, so a failure shows which folder
// function was being tested.
INSTANTIATE_TEST_SUITE_P(Paths, PathsXdg,
                         ::testing::Values(XdgCase{"XDG_DATA_HOME", ".local/share", &qm::UserDataFolder},
                                           XdgCase{"XDG_CONFIG_HOME", ".config", &qm::UserConfigFolder}),
                         [](const auto& info) { return std::string(info.param.variable); });

TEST(Paths, EnsureFolderExistsCreatesEveryLevel) {
    TempFolder temp;
    const CString base = qm::FromNativePath(temp.Path());
    // Mixes both separators and a 1252 byte in one path, with three levels that do not exist yet.
    const CString deep = base + "\\one\\caf\xE9/three";
    EXPECT_FALSE(qm::FolderExists(deep));
    EXPECT_TRUE(qm::EnsureFolderExists(deep));
    EXPECT_TRUE(NativeFolderExists(temp.Path() + "/one/caf\xC3\xA9/three"));
    EXPECT_TRUE(qm::FolderExists(deep));
    EXPECT_TRUE(qm::EnsureFolderExists(deep));  // already there
    EXPECT_TRUE(qm::EnsureFolderExists(base + "/with/trailing/"));
    EXPECT_TRUE(NativeFolderExists(temp.Path() + "/with/trailing"));
    // An empty path is a failure, not a folder that already exists.
    EXPECT_FALSE(qm::EnsureFolderExists(CString()));
}

TEST(Paths, EnsureFolderExistsFailsWhenAFileIsInTheWay) {
    TempFolder temp;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // calls below.
    std::ofstream(temp.Path() + "/blocker") << "x";
    const CString base = qm::FromNativePath(temp.Path());
    // A plain file fails both as the last level and as a parent, and it must still be there
    // afterwards.
    EXPECT_FALSE(qm::EnsureFolderExists(base + "/blocker"));
    EXPECT_FALSE(qm::EnsureFolderExists(base + "/blocker/below"));
    EXPECT_TRUE(qm::FileExists(base + "/blocker"));
}

TEST(Paths, FileAndFolderTestsTellTheKindsApart) {
    TempFolder temp;
    std::ofstream(temp.Path() + "/d\xC3\xA9j\xC3\xA0.txt") << "x";
    const CString base = qm::FromNativePath(temp.Path());
    // Names the file just created, but with a backslash and 1252 bytes in place of the UTF-8 name
    // on disk.
    const CString file = base + "\\d\xE9j\xE0.txt";
    EXPECT_TRUE(qm::FileExists(file));
    EXPECT_FALSE(qm::FolderExists(file));
    EXPECT_TRUE(qm::FolderExists(base));
    EXPECT_FALSE(qm::FileExists(base));
    EXPECT_FALSE(qm::FileExists(base + "/missing"));
    EXPECT_FALSE(qm::FolderExists(base + "/missing"));
    // Empty and null paths count as not existing.
    EXPECT_FALSE(qm::FileExists(""));
    EXPECT_FALSE(qm::FolderExists(nullptr));
}

}  // namespace
