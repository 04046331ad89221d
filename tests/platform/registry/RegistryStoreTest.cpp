/*
 * Checks the registry's in-memory tree, RegistryContent, and the store that keeps it in a file.
 * The first tests serialise and parse content without touching the disk, and settle how names and
 * paths are compared. The RegistryStore tests then go through Update, which hands the content to a
 * callback and writes it if that answers true, and Read, which loads it again. They separate a
 * damaged file, which is set aside, from an unreadable one, which is left alone, and let two
 * processes write at once. SampleContent and ExpectSampleContent are the shared fixture: a change
 * to one usually needs a change to the other.
 */
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/UserFolders.h"

namespace {

using qm::RegistryContent;
using qm::RegistryStore;
using qm::RegistryValue;
using qm::test::ScopedUserFolders;
using qm::test::TempFolder;

RegistryValue Value(DWORD type, std::vector<BYTE> data) { return RegistryValue{type, std::move(data)}; }

// Brings together the awkward cases of the file form: three roots, a value with an empty name, a
// value directly at a root, a key without values, and data with zero bytes inside. The truncation
// tests also depend on its serialised size.
RegistryContent SampleContent() {
    RegistryContent content;
    content.SetValue(1, "Software\\Tallowbrook\\Quillmere", "Trigger Limit", Value(REG_BINARY, {0xE8, 0x03, 0, 0}));
    content.SetValue(1, "Software\\Tallowbrook\\Quillmere", "Filter Types", Value(REG_SZ, {'1', '0', 0}));
    content.SetValue(2, "Software\\Other", "", Value(REG_DWORD, {1, 2, 3, 4}));
    content.SetValue(1, "", "At Root", Value(REG_EXPAND_SZ, {'%', 'X', '%', 0}));
    content.CreateKey(3, "Empty\\Key");
    return content;
}

// The ASSERTs guard the pointers read after them, but they leave only this helper; the calling
// test carries on after a failure.
void ExpectSampleContent(const RegistryContent& content) {
    const RegistryValue* limit = content.FindValue(1, "Software\\Tallowbrook\\Quillmere", "Trigger Limit");
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->type, REG_BINARY);
    EXPECT_EQ(limit->data, (std::vector<BYTE>{0xE8, 0x03, 0, 0}));
    ASSERT_NE(content.FindValue(2, "Software\\Other", ""), nullptr);
    EXPECT_EQ(content.FindValue(2, "Software\\Other", "")->type, REG_DWORD);
    ASSERT_NE(content.FindValue(1, "", "At Root"), nullptr);
    EXPECT_TRUE(content.KeyExists(3, "Empty\\Key"));
    // Only "Empty\Key" was created, so its parent must have come into being with it.
    EXPECT_TRUE(content.KeyExists(3, "Empty"));
    // Roots are separate trees.
    EXPECT_EQ(content.FindValue(0, "Software\\Tallowbrook\\Quillmere", "Trigger Limit"), nullptr);
}

// Reads the bytes unformatted, so blanks and line ends are kept. A file that cannot be opened
// gives an empty vector.
std::vector<BYTE> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Opening for output cuts the old file to nothing first, so a shorter damaged version leaves no
// tail behind. The stream closes on return, before the store reads the file.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(RegistryContent, FileFormRoundTripsEveryRootKeyAndValue) {
    const std::vector<BYTE> bytes = SampleContent().Serialise();
    std::optional<RegistryContent> parsed = RegistryContent::Parse(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed);
    ExpectSampleContent(*parsed);
    // Comparing the bytes as well catches differences that ExpectSampleContent does not look at,
    // such as the "Filter Types" value.
    EXPECT_EQ(parsed->Serialise(), bytes);
}

TEST(RegistryContent, KeyAndValueNamesIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
    RegistryContent content;
    content.SetValue(1, "Software\\Tallowbrook", "Show Toolbox", Value(REG_BINARY, {1, 0, 0, 0}));
    // Must find the key and the value made above and replace the data, 1 by 0, without adding a
    // second pair.
    content.SetValue(1, "SOFTWARE\\tallowbrook", "SHOW TOOLBOX", Value(REG_BINARY, {0, 0, 0, 0}));
    ASSERT_NE(content.FindValue(1, "software\\TALLOWBROOK", "show toolbox"), nullptr);
    EXPECT_EQ(content.FindValue(1, "software\\TALLOWBROOK", "show toolbox")->data[0], 0);
    EXPECT_TRUE(content.KeyExists(1, "SOFTWARE"));
    // One key and one value, in the spelling they were made with.
    RegistryContent expected;
    expected.SetValue(1, "Software\\Tallowbrook", "Show Toolbox", Value(REG_BINARY, {0, 0, 0, 0}));
    // Equal bytes prove more than a lookup could: a duplicate entry or a changed spelling would
    // show up here.
    EXPECT_EQ(content.Serialise(), expected.Serialise());
}

TEST(RegistryContent, KeyPathsDropEmptyComponents) {
    EXPECT_EQ(RegistryContent::NormaliseKeyPath("\\a\\\\b\\"), "a\\b");
    EXPECT_EQ(RegistryContent::NormaliseKeyPath(""), "");
    EXPECT_EQ(RegistryContent::JoinKeyPath("", "x"), "x");
    EXPECT_EQ(RegistryContent::JoinKeyPath("a\\b", "c\\"), "a\\b\\c");
    EXPECT_EQ(RegistryContent::JoinKeyPath("a", ""), "a");
}

TEST(RegistryContent, EveryTruncationAndStrayByteIsRejected) {
    const std::vector<BYTE> bytes = SampleContent().Serialise();
    // Starts at 0, so empty input is refused too, and stops one byte short of the complete form.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(RegistryContent::Parse(bytes.data(), length)) << "length " << length;
    std::vector<BYTE> longer = bytes;
    // Parsing has to use up the input exactly; one extra zero byte after valid content is an
    // error.
    longer.push_back(0);
    EXPECT_FALSE(RegistryContent::Parse(longer.data(), longer.size()));
    const std::string garbage = "this is not a registry file at all, but it is long enough";
    EXPECT_FALSE(RegistryContent::Parse(reinterpret_cast<const BYTE*>(garbage.data()), garbage.size()));
    // A length field that claims more than the file holds.
    std::vector<BYTE> lying = bytes;
    lying[12] = 0xFF;
    lying[13] = 0xFF;
    // The buffer keeps its true size, so the parser has to check the claimed length against what
    // is left before it reads.
    EXPECT_FALSE(RegistryContent::Parse(lying.data(), lying.size()));
}

TEST(RegistryStore, UpdateWritesTheFileAndReadSeesIt) {
    TempFolder folder;
    // The test does not make the "config" folder itself; Update has to cope with that.
    RegistryStore store(folder.Path() + "/config");
    EXPECT_EQ(store.Update([](RegistryContent& content) {
        content = SampleContent();
        return true;
    }),
              0);
    // Starts at a value that is not success, so the 0 expected below must have been set by Read.
    int error = -1;
    ExpectSampleContent(store.Read(&error));
    EXPECT_EQ(error, 0);
    struct stat st;
    ASSERT_EQ(::stat(store.FilePath().c_str(), &st), 0);
    // The mask leaves the permission bits: reading and writing for the owner, nothing for group
    // and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RegistryStore, AChangeThatAnswersFalseWritesNothing) {
    TempFolder folder;
    RegistryStore store(folder.Path());
    // Declining to write is not an error, so the result is still 0, and no empty file is left
    // behind either.
    EXPECT_EQ(store.Update([](RegistryContent&) { return false; }), 0);
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
}

// The parameter is the number of bytes kept of a valid file; SIZE_MAX stands for a file of pure
// garbage instead.
class RegistryStoreDamagedFile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RegistryStoreDamagedFile, IsSetAsideAndTheRegistryStartsEmpty) {
    TempFolder folder;
    RegistryStore store(folder.Path());
    ASSERT_EQ(store.Update([](RegistryContent& content) {
        content = SampleContent();
        return true;
    }),
              0);
    std::vector<BYTE> bytes = FileBytes(store.FilePath());
    // For SIZE_MAX the minimum keeps the file whole, and the next line replaces it with 300 equal
    // bytes. Other parameters must stay below the sample's serialised size, or the file would
    // remain valid and the test would fail.
    bytes.resize(std::min(bytes.size(), GetParam()));
    if (GetParam() == SIZE_MAX) bytes.assign(300, 0xA5);
    WriteBytes(store.FilePath(), bytes);

    // Has to exist before Read, whose message about the damage it collects.
    CapturingMessageSink sink;
    int error = -1;
    RegistryContent content = store.Read(&error);
    // Damage is not reported as an error: the caller gets empty content and can work on.
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(content.KeyExists(1, "Software\\Tallowbrook\\Quillmere"));
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
    // The damaged bytes are kept unchanged under the other name, so nothing is destroyed.
    EXPECT_EQ(FileBytes(store.DamagedFilePath()), bytes);
    EXPECT_NE(sink.DebugText().find("damaged"), std::string::npos);

    // Writing goes on with a fresh file.
    ASSERT_EQ(store.Update([](RegistryContent& c) {
        c.SetValue(1, "k", "v", Value(REG_SZ, {'x', 0}));
        return true;
    }),
              0);
    EXPECT_NE(store.Read().FindValue(1, "k", "v"), nullptr);
}

// Length 0 means that an existing but empty file counts as damaged, unlike a file that is missing.
INSTANTIATE_TEST_SUITE_P(TruncatedOrGarbage, RegistryStoreDamagedFile,
                         ::testing::Values(std::size_t{0}, std::size_t{3}, std::size_t{20}, std::size_t{60},
                                           SIZE_MAX));

TEST(RegistryStore, AFileThatCannotBeReadIsNeitherReplacedNorSetAside) {
    TempFolder folder;
    RegistryStore store(folder.Path());
    // A folder in the file's place opens but cannot be read, whoever runs the test.
    ASSERT_TRUE(std::filesystem::create_directory(store.FilePath()));
    // Starts at 0, so EISDIR can only come from Read.
    int error = 0;
    store.Read(&error);
    EXPECT_EQ(error, EISDIR);
    // Update must stop at the failed read. Writing at this point would replace content that could
    // not be loaded, with nothing to show for it.
    EXPECT_EQ(store.Update([](RegistryContent& content) {
        content = SampleContent();
        return true;
    }),
              EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(store.FilePath()));
    EXPECT_FALSE(std::filesystem::exists(store.DamagedFilePath()));
}

// No batch is open, so each value is its own cycle of reading, changing and writing the file. If
// the two processes could interleave within a cycle, the later writer would drop the other's
// value; all 80 must survive.
TEST(RegistryStore, TwoProcessesWritingAtOnceLoseNothing) {
    // Set up before the children start, so that both write to the store the parent reads
    // afterwards.
    ScopedUserFolders user;
    constexpr int kValuesPerProcess = 40;
    // The tag is captured by value because the returned function outlives this call. Each result
    // other than 0 names the step that failed.
    auto writer = [](char tag) {
        return [tag] {
            HKEY key = nullptr;
            if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) != ERROR_SUCCESS)
                return 2;
            for (int i = 0; i < kValuesPerProcess; ++i) {
                const std::string name = std::string(1, tag) + std::to_string(i);
                const BYTE data[4] = {static_cast<BYTE>(i), 0, 0, 0};
                if (RegSetValueEx(key, name.c_str(), 0, REG_BINARY, data, 4) != ERROR_SUCCESS) return 3;
            }
            RegCloseKey(key);
            return 0;
        };
    };
    pid_t first = qm::test::StartChildProcess(writer('a'));
    pid_t second = qm::test::StartChildProcess(writer('b'));
    ASSERT_EQ(qm::test::WaitForChildProcess(first), 0);
    ASSERT_EQ(qm::test::WaitForChildProcess(second), 0);

    RegistryContent content = RegistryStore::ForCurrentUser().Read();
    for (char tag : {'a', 'b'})
        for (int i = 0; i < kValuesPerProcess; ++i) {
            const RegistryValue* value = content.FindValue(1, "Software\\Race", std::string(1, tag) + std::to_string(i));
            ASSERT_NE(value, nullptr) << tag << i;
            EXPECT_EQ(value->data[0], i);
        }
}

TEST(RegistryStore, TheCurrentUsersStoreLiesInTheConfigurationFolder) {
    ScopedUserFolders user;
    EXPECT_EQ(RegistryStore::ForCurrentUser().FilePath(), user.RegistryFile());
}

}  // namespace
