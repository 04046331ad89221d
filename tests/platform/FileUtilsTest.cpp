/*
 * Checks the path, folder, file and process helpers against real temporary folders, real child
 * programs and the run mode of the process. Sys turns a native path into the CString form the
 * helpers take, and Text or qm::ToNativePath turns results back for comparison. Expected paths
 * often mix separators, because the helpers join with a backslash even when the folder is written
 * with slashes. The run mode, application folder and own module path are shared by the whole
 * process, so a test that changes one puts it back before it ends.
 */
#include "platform/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ProcessGlobals.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using qm::test::TempFolder;

std::string Text(const CString& s) { return std::string(s.View()); }
CString Sys(const std::string& native) { return qm::FromNativePath(native); }

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the next line uses it. An existing file is cut to the new text, and empty
// text still creates the file.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened gives an empty string instead of an error, so a missing file shows
// up as a mismatch with the expected content.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Switches the run mode for one scope. The old mode is saved in the initializer list, before the
// body changes it, and the destructor restores it even when an ASSERT leaves the test early.
// Guards can nest: the inner one hands back the mode of the outer one.
class ScopedRunMode {
public:
    explicit ScopedRunMode(std::int32_t mode) : m_old(RunMode) { SetRunMode(mode); }
    ~ScopedRunMode() { SetRunMode(m_old); }

private:
    std::int32_t m_old;
};

TEST(FileUtils, PathParts) {
    struct Case {
        const char* path;
        const char* folder;
        const char* fileName;
    };
    // The cut is at the last separator of either kind, and that separator belongs to neither part:
    // "a/b\c/d" splits into "a/b\c" and "d". Without a separator the folder is empty, and with one
    // at the end the file name is empty.
    const Case cases[] = {
        {"C:\\a\\b\\", "C:\\a\\b", ""},
        {"C:\\a\\b\\file.txt", "C:\\a\\b", "file.txt"},
        {"file.txt", "", "file.txt"},
        {"", "", ""},
        {"\\icon.ico", "", "icon.ico"},
        {"/home/u/x.hom", "/home/u", "x.hom"},
        {"/home/u\\Modules\\User", "/home/u\\Modules", "User"},
        {"a/b\\c/d", "a/b\\c", "d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(GetFolderPart(c.path)), c.folder) << c.path;
        EXPECT_EQ(Text(GetFileNamePart(c.path)), c.fileName) << c.path;
    }
}

TEST(FileUtils, SplitOffExtensionTakesTheLastDotEvenInAFolderName) {
    struct Case {
        const char* path;
        const char* extension;
        const char* rest;
    };
    const Case cases[] = {
        {"C:\\x.y\\file", ".y\\file", "C:\\x"},
        {"song.tar.gz", ".gz", "song.tar"},
        {"noext", "", "noext"},
        {"trailing.", ".", "trailing"},
        {".hidden", ".hidden", ""},
    };
    for (const Case& c : cases) {
        // SplitOffExtension returns the part it removes and shortens its argument in place, so
        // each case needs its own CString. For "C:\x.y\file" the last dot is in the folder name,
        // which leaves "C:\x".
        CString path = c.path;
        EXPECT_EQ(Text(SplitOffExtension(path)), c.extension) << c.path;
        EXPECT_EQ(Text(path), c.rest) << c.path;
    }
}

TEST(FileUtils, MakeSafeFileName) {
    // Forbidden characters and control characters each become one underscore. The fn_ prefix is
    // for a device name that stands alone or before a single dot, in either letter case: "nul."
    // gets it, while "con.tar.gz", "lpt0" and "com10.txt" do not. In "x\con.txt" the backslash is
    // replaced, so the result no longer starts with a device name.
    const std::pair<const char*, const char*> cases[] = {
        {"Prn.txt", "fn_Prn.txt"},   {"lpt0", "lpt0"},         {"con.tar.gz", "con.tar.gz"},
        {"a/b?c", "a_b_c"},          {"COM9", "fn_COM9"},      {"nul.", "fn_nul."},
        {"aux", "fn_aux"},           {"com10.txt", "com10.txt"}, {"x\\con.txt", "x_con.txt"},
        {"t\ta\nb\rc", "t_a_b_c"},   {"<a>|\"b\":*", "_a___b___"}, {"", ""},
    };
    for (auto [text, safe] : cases) EXPECT_EQ(Text(MakeSafeFileName(text)), safe) << text;
}

TEST(FileUtils, MakeUniqueFileNameCleansAndNumbersTheName) {
    TempFolder folder;
    const CString dir = Sys(folder.Path());
    CString name = "a:b";
    MakeUniqueFileName(dir, name, ".hom");
    // Here the colon is dropped, whereas MakeSafeFileName would put an underscore in its place.
    // The name comes back without folder or extension.
    EXPECT_EQ(Text(name), "ab");
    WriteText(folder.Path() + "/ab.hom", "");
    WriteText(folder.Path() + "/ab-1.hom", "");
    name = "a:b";
    MakeUniqueFileName(dir, name, ".hom");
    // Both ab.hom and ab-1.hom are taken, so 2 is the first free number.
    EXPECT_EQ(Text(name), "ab-2");
    // A folder takes the name as well.
    fs::create_directory(folder.Path() + "/ab-2.hom");
    // The previous call rewrote the variable to "ab-2", so it is set again; otherwise the
    // numbering would start from that name.
    name = "ab";
    MakeUniqueFileName(dir, name, ".hom");
    EXPECT_EQ(Text(name), "ab-3");
}

TEST(FileUtils, ExportedRunModesHaveNoApplicationFolder) {
    {
        // With an empty application folder the derived paths keep their leading backslash, which
        // is why they look like paths from the root.
        ScopedRunMode runMode(2);
        EXPECT_EQ(Text(GetApplicationFolder()), "");
        EXPECT_EQ(Text(GetDefaultIconPath()), "\\icon.ico");
        EXPECT_EQ(Text(GetAppModulesFolder()), "\\Modules");
        EXPECT_EQ(Text(GetUpxPath()), "\\upx");
        // Opened through the path layer, that is the root folder's icon.ico.
        EXPECT_EQ(qm::ToNativePath(GetDefaultIconPath()), "/icon.ico");
    }
    ScopedRunMode editing(0);
    const std::string folder = Text(GetApplicationFolder());
    ASSERT_FALSE(folder.empty());
    // The folder must not end in a slash, since the helpers add their own separator when they
    // append a file name.
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(FolderExists(folder.c_str()));
    EXPECT_EQ(Text(GetDefaultIconPath()), folder + "\\icon.ico");
    EXPECT_EQ(Text(GetExeTemplateDllPath(true)), folder + "\\quillmere-standalone");
    EXPECT_EQ(Text(GetVst2TemplateDllPath(true)), folder + "\\quillmere.so");
    EXPECT_EQ(Text(GetUpxPath()), folder + "\\upx");
    // No 32-bit or VST 3 template is built: these name files that are not there.
    EXPECT_NE(Text(GetVst2TemplateDllPath(false)), Text(GetVst2TemplateDllPath(true)));
    EXPECT_NE(Text(GetExeTemplateDllPath(false)), Text(GetExeTemplateDllPath(true)));
    EXPECT_NE(Text(GetVst3TemplateDllPath(true)), Text(GetVst2TemplateDllPath(true)));
}

TEST(FileUtils, TheApplicationFolderCanBeSetAndGivenBack) {
    ScopedRunMode editing(0);
    const std::string own = Text(GetApplicationFolder());
    // The trailing slash is removed on the way in, so appending a file name does not give two
    // separators.
    SetApplicationFolder("/opt/quill/");
    EXPECT_EQ(Text(GetApplicationFolder()), "/opt/quill");
    EXPECT_EQ(Text(GetVst2TemplateDllPath(true)), "/opt/quill\\quillmere.so");
    {
        // The run mode outranks a folder that was set explicitly: mode 2 still answers with an
        // empty string.
        ScopedRunMode plugin(2);
        EXPECT_EQ(Text(GetApplicationFolder()), "");
    }
    // An empty string does not become the folder; it brings back the one found at the start of the
    // test, which also undoes the change for later tests.
    SetApplicationFolder("");
    EXPECT_EQ(Text(GetApplicationFolder()), own);
}

TEST(FileUtils, UserFoldersFollowTheDataFolderOfTheEnvironment) {
    const CString data = GetUserDataFolder();
    EXPECT_TRUE(FolderExists(data));
    // GetUserDataFolder has no separator at the end and qm::UserDataFolder has one, hence the
    // added slash.
    EXPECT_EQ(qm::ToNativePath(data) + "/", qm::ToNativePath(qm::UserDataFolder()));
    EXPECT_EQ(Text(GetFileNamePart(data)), "Quillmere");
    EXPECT_EQ(Text(GetUserModulesFolder()), Text(data) + "\\Modules");
    EXPECT_EQ(Text(GetAppDataFolderOrAppFolder()), Text(data));
    EXPECT_EQ(Text(GetSpecialFolderPath(12345)), "");
    // Asking for a shell folder creates nothing in the home folder.
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(qm::ToNativePath(GetDocumentsFolder()), home + "/Documents");
    EXPECT_EQ(qm::ToNativePath(GetSpecialFolderPath(CSIDL_PROGRAM_FILES)), home + "/.local/lib");
    // These two checks hold only if the home folder had neither entry beforehand, so the tests
    // need a HOME that does not contain them.
    EXPECT_FALSE(fs::exists(home + "/Documents"));
    EXPECT_FALSE(fs::exists(home + "/.local/lib"));
}

TEST(FileUtils, OwnModulePathIsWhatTheLoaderStored) {
    // The stored path is kept so that the last line can restore it. The checks in between are
    // EXPECTs, which do not leave the test, so that line is reached even after a mismatch.
    const CString old = GetOwnModulePath();
    SetOwnModulePath("/opt/plugins/synth.so");
    EXPECT_EQ(Text(GetOwnModulePath()), "/opt/plugins/synth.so");
    EXPECT_EQ(Text(GetOwnModuleFolder()), "/opt/plugins");
    SetOwnModulePath(old);
}

TEST(FileUtils, CreateFolderPathAnswersWhetherThePathExisted) {
    TempFolder folder;
    const std::string deep = folder.Path() + "/new/deep";
    // False means the path was not there before the call, not that creating it failed: both
    // missing levels exist afterwards. The second call finds the folder and answers true.
    EXPECT_FALSE(CreateFolderPath(Sys(folder.Path()) + "\\new\\deep"));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(CreateFolderPath(Sys(deep)));
    WriteText(folder.Path() + "/file", "x");
    // A plain file at the path counts as existing too, and it is left as a file.
    EXPECT_TRUE(CreateFolderPath(Sys(folder.Path() + "/file")));
    EXPECT_TRUE(fs::is_regular_file(folder.Path() + "/file"));
}

// Gives each test a fresh source tree, as gtest builds a new fixture object per test. It holds
// nested, empty and linked folders plus a linked file, so walking and copying can be checked on
// the same layout.
class FileUtilsTree : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Path("src/a/a1"));
        fs::create_directories(Path("src/a/a2"));
        fs::create_directories(Path("src/b"));
        WriteText(Path("src/top.txt"), "top");
        WriteText(Path("src/a/a1/deep.txt"), "deep");
        // A link back to the top would make an endless tree if it were followed.
        fs::create_directory_symlink(Path("src"), Path("src/b/loop"));
        fs::create_symlink(Path("src/top.txt"), Path("src/link.txt"));
    }
    std::string Path(const std::string& relative) const { return m_folder.Path() + "/" + relative; }

    TempFolder m_folder;
};

TEST_F(FileUtilsTree, CollectSubfoldersWalksDepthFirstWithoutFollowingLinks) {
    std::vector<CString> paths;
    std::vector<std::int32_t> depths;
    std::int32_t depth = 0;
    CollectSubfolders(Sys(Path("src")), paths, depths, depth);
    // The counter is passed by reference and ends one below its starting value of 0, so it tells
    // nothing about the tree after the call.
    EXPECT_EQ(depth, -1);
    ASSERT_EQ(paths.size(), depths.size());
    // The file system may list siblings in any order, so paths and depths are compared as a set
    // and the order is checked separately below. Direct subfolders have depth 1, and the start
    // folder itself is not listed.
    std::set<std::pair<std::string, std::int32_t>> found;
    for (std::size_t i = 0; i < paths.size(); ++i) found.insert({qm::ToNativePath(paths[i]), depths[i]});
    const std::set<std::pair<std::string, std::int32_t>> expected = {
        {Path("src/a"), 1}, {Path("src/a/a1"), 2}, {Path("src/a/a2"), 2}, {Path("src/b"), 1}};
    EXPECT_EQ(found, expected);
    // Each folder comes right before its contents.
    auto at = [&](const std::string& p) {
        // An entry that is not found gives paths.size(), a position behind all real ones.
        return std::find_if(paths.begin(), paths.end(), [&](const CString& s) { return qm::ToNativePath(s) == Path(p); }) -
               paths.begin();
    };
    EXPECT_LT(at("src/a"), at("src/a/a1"));
    EXPECT_LT(at("src/a"), at("src/a/a2"));
    // Siblings a1 and a2 may come in either order but must be neighbours; a gap would mean that
    // another branch was visited in between.
    EXPECT_EQ(std::abs(at("src/a/a1") - at("src/a/a2")), 1);
}

TEST_F(FileUtilsTree, CopyFolderTreeCopiesFilesAndFoldersAndHonoursOverwrite) {
    fs::create_directory(Path("dst"));
    WriteText(Path("dst/top.txt"), "mine");
    CopyFolderTree(Sys(Path("src")), Sys(Path("dst")), false);
    EXPECT_EQ(FileText(Path("dst/top.txt")), "mine");
    EXPECT_EQ(FileText(Path("dst/a/a1/deep.txt")), "deep");
    EXPECT_TRUE(fs::is_directory(Path("dst/a/a2")));
    EXPECT_TRUE(fs::is_directory(Path("dst/b")));
    // symlink_status looks at the link itself. Plain exists would follow it, and a copied link
    // with a missing target would go unnoticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("dst/b/loop"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("dst/link.txt"))));
    CopyFolderTree(Sys(Path("src")), Sys(Path("dst")), true);
    EXPECT_EQ(FileText(Path("dst/top.txt")), "top");
}

TEST_F(FileUtilsTree, CopyFolderTreeIntoItsOwnSubfolderEnds) {
    CopyFolderTree(Sys(Path("src")), Sys(Path("src/a")), false);
    EXPECT_EQ(FileText(Path("src/a/top.txt")), "top");
    EXPECT_TRUE(fs::is_directory(Path("src/a/b")));
    // The target lies inside the source, so a copy that walked into folders it had just made would
    // go on to create src/a/a/a.
    EXPECT_FALSE(fs::exists(Path("src/a/a/a")));
}

// Builds a modules folder whose first level holds libraries and whose second level holds their
// categories. A name such as "(3)Synths" carries its sort order in front.
class FileUtilsLibraries : public ::testing::Test {
protected:
    void Make(const std::string& relative) { fs::create_directories(m_folder.Path() + "/" + relative); }
    CString Modules() const { return Sys(m_folder.Path()); }

    TempFolder m_folder;
};

TEST_F(FileUtilsLibraries, OrderPrefixesSortAndAreHiddenFromNames) {
    Make("Audio/Effects");
    Make("(3)Synths/(2) Filters");
    Make("(3)Synths/Oscillators");
    Make("(3)Synths/(1)B");
    Make("(3)Synths/(1)A");
    Make("(1)");
    Make("()ab");
    Make("Deleted Modules/Old");
    Make("Empty");
    WriteText(m_folder.Path() + "/(0)file.hom", "");
    WriteText(m_folder.Path() + "/Audio/loose.hom", "");

    const std::vector<ModuleLibrary> libraries = ListModuleLibrariesIn(Modules());
    std::vector<std::pair<std::string, int>> seen;
    for (const ModuleLibrary& library : libraries) seen.push_back({Text(library.name), library.order});
    // The order number sorts first and the name breaks ties. "()ab" has no number and "(1)" has no
    // name behind it, so both keep their full text and get 9999 like a folder without a prefix.
    // The loose file and "Deleted Modules" are not listed, while an empty folder is.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Synths", 3}, {"()ab", 9999}, {"(1)", 9999}, {"Audio", 9999}, {"Empty", 9999}};
    EXPECT_EQ(seen, expected);

    const ModuleLibrary& synths = libraries[0];
    // The prefix is hidden from the name but stays in the path, which has to match the folder on
    // disk.
    EXPECT_EQ(qm::ToNativePath(synths.path), m_folder.Path() + "/(3)Synths");
    std::vector<std::pair<std::string, int>> categories;
    for (const ModuleCategory& category : synths.categories) categories.push_back({Text(category.name), category.order});
    // A and B share order 1, so the name decides. The space in "(2) Filters" is dropped from the
    // name as well.
    const std::vector<std::pair<std::string, int>> expectedCategories = {
        {"A", 1}, {"B", 1}, {"Filters", 2}, {"Oscillators", 9999}};
    EXPECT_EQ(categories, expectedCategories);
    EXPECT_EQ(qm::ToNativePath(synths.categories[2].path), m_folder.Path() + "/(3)Synths/(2) Filters");
    EXPECT_EQ(libraries[3].categories.size(), 1u);
}

TEST_F(FileUtilsLibraries, OrderPrefixNumbersReadLikeAtoi) {
    Make("(12x)Twelve");
    Make("(abc)Zero");
    Make("( -4)Minus");
    Make("(99999999999)Huge");
    std::vector<std::pair<std::string, int>> seen;
    for (const ModuleLibrary& library : ListModuleLibrariesIn(Modules())) seen.push_back({Text(library.name), library.order});
    // Leading spaces and a sign are accepted and reading stops at the first non-digit: "12x" gives
    // 12 and "abc" gives 0. 99999999999 does not fit and is held at the largest 32-bit value,
    // 2147483647.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Minus", -4}, {"Zero", 0}, {"Twelve", 12}, {"Huge", 2147483647}};
    EXPECT_EQ(seen, expected);
}

TEST(FileUtils, NewModulesOfTheUserCategoryGoToTheUserFolder) {
    const CString folder = GetUserModulesFolder() + "\\User";
    EXPECT_EQ(Text(GetNewModuleFilePath("", "User")), Text(folder) + "\\noname.hom");
    // The folder has to exist before the test can put noname.hom there; with that name taken, the
    // next answer is numbered.
    ASSERT_TRUE(qm::EnsureFolderExists(folder));
    WriteText(qm::ToNativePath(folder) + "/noname.hom", "");
    EXPECT_EQ(Text(GetNewModuleFilePath("", "User")), Text(folder) + "\\noname-1.hom");
    EXPECT_EQ(Text(GetNewModuleFilePath("My:Mod", "Deleted Modules")),
              Text(GetUserModulesFolder()) + "\\Deleted Modules\\MyMod.hom");
    // The user folder is not a TempFolder of this test, so a file left behind would make the first
    // check get "noname-1.hom" on a later run.
    fs::remove(qm::ToNativePath(folder) + "/noname.hom");
}

class FileUtilsFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }
    TempFolder m_folder;
};

TEST_F(FileUtilsFiles, ReadFileIntoBufferReadsAtMostTheCount) {
    WriteText(Path("data"), "0123456789");
    char buffer[32] = {};
    // The count goes in as the buffer size and comes out as the number of bytes read, so it is set
    // again before each call.
    DWORD count = sizeof buffer;
    ReadFileIntoBuffer(Sys(Path("data")), buffer, count);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    count = 4;
    // Four bytes are read into eight zeroed ones, so the text is still terminated when it is
    // turned into a string.
    char small[8] = {};
    ReadFileIntoBuffer(Sys(Path("data")), small, count);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(small), "0123");

    // A null buffer, a count of zero and a missing file are all reported through the count, as the
    // largest DWORD value.
    count = 8;
    ReadFileIntoBuffer(Sys(Path("data")), nullptr, count);
    EXPECT_EQ(count, 0xFFFFFFFFu);
    count = 0;
    ReadFileIntoBuffer(Sys(Path("data")), buffer, count);
    EXPECT_EQ(count, 0xFFFFFFFFu);
    count = 8;
    ReadFileIntoBuffer(Sys(Path("missing")), buffer, count);
    EXPECT_EQ(count, 0xFFFFFFFFu);
}

TEST_F(FileUtilsFiles, ReadTextFileAppendsTheWholeFile) {
    // The letters repeat after 26, which divides neither 100 nor 4096, so a block of either size
    // that was read twice or out of order would not match.
    for (std::size_t size : {0u, 99u, 100u, 250u, 4096u, 10000u}) {
        std::string content;
        for (std::size_t i = 0; i < size; ++i) content += static_cast<char>('a' + i % 26);
        WriteText(Path("t.txt"), content);
        CString text = "prefix:";
        EXPECT_TRUE(ReadTextFile(Sys(Path("t.txt")), text)) << size;
        EXPECT_EQ(Text(text), "prefix:" + content) << size;
    }
    // Zero bytes are kept with everything after them, wherever they fall.
    std::string withZeros(5000, 'x');
    for (std::size_t at : {0u, 10u, 99u, 100u, 4095u, 4096u, 4999u}) withZeros[at] = '\0';
    WriteText(Path("z.txt"), withZeros);
    CString text;
    EXPECT_TRUE(ReadTextFile(Sys(Path("z.txt")), text));
    // Built from pointer and length, because a string made from the pointer alone would stop at
    // the first zero byte.
    EXPECT_EQ(std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())), withZeros);

    CString untouched = "keep";
    EXPECT_FALSE(ReadTextFile(Sys(Path("missing.txt")), untouched));
    EXPECT_EQ(Text(untouched), "keep");
}

TEST_F(FileUtilsFiles, CanOpenExistingFileRaisesForMissingFilesAndFolders) {
    WriteText(Path("present"), "x");
    EXPECT_TRUE(CanOpenExistingFile(Sys(Path("present"))));
    for (const std::string& path : {Path("absent"), m_folder.Path()}) {
        try {
            // The helper answers true or throws a CString; returning at all is the failure here,
            // and a folder is treated like a missing file.
            CanOpenExistingFile(Sys(path));
            ADD_FAILURE() << path << " raised nothing";
        } catch (const CString& text) {
            EXPECT_EQ(Text(text), "Assumed existing file, actually doesn't exist");
        }
    }
}

TEST_F(FileUtilsFiles, ZipFilesAndStreamsStartWithPK) {
    // The first two bytes decide, in this order and in capitals: "PK" alone is enough, while "P"
    // is too short.
    const std::pair<std::string, bool> cases[] = {{"PK\x03\x04rest", true}, {"PK", true}, {"P", false},
                                                  {"", false},              {"pk..", false}, {"KP..", false}};
    for (const auto& [content, zip] : cases) {
        WriteText(Path("z"), content);
        EXPECT_EQ(IsZipFile(Sys(Path("z"))), zip) << content;
        std::vector<BYTE> bytes(content.begin(), content.end());
        // The stream works on the vector's memory, so the vector is declared first and outlives
        // it.
        CMemFile stream(bytes.data(), static_cast<UINT>(bytes.size()));
        // Starting from position 1 shows that the stream is examined from its beginning wherever
        // it stood. Afterwards it is at 0, ready to be read from the start.
        if (!bytes.empty()) stream.Seek(1, CFile::begin);
        EXPECT_EQ(IsZipStream(&stream), zip) << content;
        EXPECT_EQ(stream.GetPosition(), 0u);
    }
    EXPECT_FALSE(IsZipFile(Sys(Path("missing"))));
    EXPECT_FALSE(IsZipStream(nullptr));
}

TEST_F(FileUtilsFiles, FreeDiskSpaceIsGivenInThreeUnits) {
    std::int32_t kilobytes = -1, megabytes = -1;
    float gigabytes = -1;
    ASSERT_TRUE(GetFreeDiskSpace(Sys(m_folder.Path()), kilobytes, megabytes, gigabytes));
    EXPECT_GE(kilobytes, 0);
    // Megabytes are cut to a whole number and gigabytes keep their fraction: 3000000 kilobytes are
    // 2929 megabytes and about 2.86 gigabytes, as 1048576 is 1024 times 1024.
    EXPECT_EQ(megabytes, kilobytes / 1024);
    EXPECT_FLOAT_EQ(gigabytes, static_cast<float>(kilobytes) / 1048576.0f);

    // Distinct starting values show that a failed call leaves all three outputs alone.
    std::int32_t k = 7, m = 8;
    float g = 9;
    EXPECT_FALSE(GetFreeDiskSpace(Sys(Path("no/such/folder")), k, m, g));
    EXPECT_EQ(k, 7);
    EXPECT_EQ(m, 8);
    EXPECT_EQ(g, 9);
}

class RunProcess : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }
    TempFolder m_folder;
};

TEST_F(RunProcess, CapturesStandardOutputAndStandardError) {
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/echo", {"hello", "two words"}, "", false)), "hello two words\n");
    // Both streams arrive in one text, in the order in which the program wrote them.
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/sh", {"-c", "echo out; echo err >&2; echo more"}, "", false)),
              "out\nerr\nmore\n");
    // Windows-1252 text goes out as UTF-8 and comes back.
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/echo", {"caf\xE9"}, "", false)), "caf\xE9\n");
}

TEST_F(RunProcess, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    const std::string marker = Path("marker");
    // A shell would run touch at the semicolon, in $( ) or between the backticks. The unchanged
    // echo and the absent marker file together show that no shell saw the argument.
    const std::string tricky = "a \"quoted\" arg; touch " + marker + " $(touch " + marker + ") `touch " + marker + "`";
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/echo", {CString(tricky)}, "", false)), tricky + "\n");
    EXPECT_FALSE(fs::exists(marker));
    // A program path with spaces is one path, not a command line.
    fs::create_directory(Path("my tools"));
    fs::copy_file("/bin/echo", Path("my tools/say it"));
    EXPECT_EQ(Text(RunProcessCaptureOutput(Sys(Path("my tools/say it")), {"ok"}, "", false)), "ok\n");
}

TEST_F(RunProcess, RunsInTheWorkingFolder) {
    // The temporary folder may be reached through a symbolic link, and pwd run this way prints the
    // resolved path, so the expected path is resolved too.
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/pwd", {}, Sys(m_folder.Path()), false)),
              fs::canonical(m_folder.Path()).string() + "\n");
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/pwd", {}, "", false)), fs::current_path().string() + "\n");
}

TEST_F(RunProcess, AProgramThatCannotStartGivesNothing) {
    EXPECT_EQ(Text(RunProcessCaptureOutput(Sys(Path("no-such-program")), {"x"}, "", false)), "");
    // The program exists but its working folder does not, and it is not run in some other folder
    // instead.
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/echo", {"x"}, Sys(Path("no-such-folder")), false)), "");
}

TEST_F(RunProcess, CommandLinesOf1024CharactersOrMoreAreRefused) {
    // "/bin/echo" + " " + argument: 10 + 1013 = 1023 characters still run.
    const std::string fits(1013, 'f');
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/echo", {CString(fits)}, "", false)), fits + "\n");

    // The sink must exist before the refused call, since the message about the command line is
    // looked up in it afterwards.
    CapturingMessageSink sink;
    const std::string marker = Path("ran");
    const std::string padding(1024, 'p');
    // The padding alone passes the limit. The touch command would leave the marker if the shell
    // ran, so its absence shows that the line was refused, not shortened.
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/sh", {"-c", CString("touch " + marker), CString(padding)}, "", false)),
              "");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_NE(sink.DebugText().find("RunProcessCaptureOutput> command line"), std::string::npos);
    // One more character makes 10 + 1014 = 1024, the first refused length.
    EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/echo", {CString(fits + "x")}, "", false)), "");
}

TEST_F(RunProcess, PumpingHandsOnWaitingMessagesUpToSysCommand) {
    constexpr UINT kInRange = 0x0100;
    for (bool pump : {false, true}) {
        MSG msg;
        // Empties the queue, so that leftover messages cannot be mistaken for the two posted next.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kInRange, 0, 0));
        ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0));
        EXPECT_EQ(Text(RunProcessCaptureOutput("/bin/echo", {"x"}, "", pump)), "x\n");
        // With pumping the message was taken out during the run, so it is found only without it.
        EXPECT_EQ(static_cast<bool>(PeekMessage(&msg, nullptr, kInRange, kInRange, PM_REMOVE)), !pump) << pump;
        // WM_USER is 0x0400, above WM_SYSCOMMAND at 0x0112, so this message stays in the queue
        // either way.
        EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)) << pump;
    }
}

TEST_F(RunProcess, ABareNameIsFoundInTheAbsoluteFoldersOfPath) {
    const std::string tools = Path("tools");
    const std::string other = Path("other");
    std::filesystem::create_directories(tools);
    std::filesystem::create_directories(other);
    // A file made by a stream has no execute permission; just the copy in tools gets it from
    // chmod.
    std::ofstream(other + "/tool") << "#!/bin/sh\n";
    std::ofstream(tools + "/tool") << "#!/bin/sh\n";
    ::chmod((tools + "/tool").c_str(), 0755);
    // Folders normally carry execute permission, so a search that looked at permission alone would
    // accept this one.
    std::filesystem::create_directories(other + "/dir.exe");
    // The folder with the unusable file comes before the right one, so the search has to go on
    // after a bad match. The relative and the empty entry are there to be passed over.
    const std::string path = "relative:" + other + "::" + tools;
    qm::test::ScopedEnvironmentVariable variable("PATH", path.c_str());
    EXPECT_EQ(Text(FindProgramOnPath("tool")), tools + "/tool") << "the one in other is not executable";
    EXPECT_EQ(Text(FindProgramOnPath("dir.exe")), "dir.exe") << "a folder is no program";
    // When nothing is found the name comes back unchanged, not as an empty string.
    EXPECT_EQ(Text(FindProgramOnPath("missing")), "missing");
    EXPECT_EQ(Text(FindProgramOnPath("./tool")), "./tool") << "a path is taken as it is";
    EXPECT_EQ(Text(FindProgramOnPath("")), "");
}

TEST_F(RunProcess, AStartedProgramsOutputEndsWhenItHasClosedItAndItsFolderIsTheGivenOne) {
    // The result is a file descriptor that the caller reads and closes, or -1 when the program
    // cannot start.
    const int output = StartProgramWithOutput("/bin/sh", {"-c", "pwd; echo err >&2"}, Sys(m_folder.Path()));
    ASSERT_GE(output, 0);
    std::string text;
    char block[64];
    // read answers 0 once the program has closed its output, which ends the loop. The block is
    // small on purpose of length: longer output arrives in several pieces that are joined here.
    for (ssize_t n; (n = ::read(output, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
    ::close(output);
    EXPECT_EQ(text, std::filesystem::canonical(m_folder.Path()).string() + "\nerr\n");
    EXPECT_EQ(StartProgramWithOutput(Sys(Path("no-such-program")), {}, ""), -1);
    const std::string longArgument(3000, 'a');
    // RunProcessCaptureOutput would refuse this length. The 3001 bytes that come back need at
    // least 47 reads of 64.
    const int whole = StartProgramWithOutput("/bin/echo", {CString(longArgument.c_str())}, "");
    ASSERT_GE(whole, 0) << "no length limit";
    text.clear();
    for (ssize_t n; (n = ::read(whole, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
    ::close(whole);
    EXPECT_EQ(text, longArgument + "\n");
}

}  // namespace
