/*
 * Checks the registry wrapper against values that are planted and inspected with plain Win32
 * calls, so a mistake shared by its reader and its writer can't cancel out. StoreRaw and LoadRaw
 * touch the registry directly, TextBytes and NumberBytes build the expected bytes, and the tests
 * compare these with what CRegistryKey reads or writes. Two case tables drive the rules for type
 * and length. The other tests cover roots, sub keys, a key that disappears and a second process.
 */
#include "core/CRegistryKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/UserFolders.h"

namespace {

using qm::test::ScopedUserFolders;

constexpr const char* kKey = "Software\\Tallowbrook\\Quillmere";

std::string Text(const CString& s) { return std::string(s.View()); }

// Stores a value of any type and bytes, as another program could have left it.
void StoreRaw(const char* path, const char* name, DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    // ASSERT_EQ works only in a void function and on failure returns from this helper alone, so
    // the calling test would carry on without the stored value.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is the exact byte count, so a number of odd width is stored just as given.
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

struct Stored {
    DWORD type = 0;
    std::vector<BYTE> data;
    bool found = false;
};

// Queries twice: without a buffer for type and size, then into a buffer of that size. If the key
// can't be opened or the first query fails, found stays false and data stays empty.
Stored LoadRaw(const char* path, const char* name) {
    Stored stored;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return stored;
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
        stored.data.resize(size);
        stored.found = RegQueryValueEx(key, name, nullptr, nullptr, stored.data.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return stored;
}

// Registry text counts its closing zero as data, so "ab" becomes the three bytes 61 62 00.
std::vector<BYTE> TextBytes(const std::string& text, bool terminated = true) {
    std::vector<BYTE> bytes(text.begin(), text.end());
    if (terminated) bytes.push_back(0);
    return bytes;
}

// Copies the value's memory, so the width follows from T: NumberBytes(3.0) gives 8 bytes, and a
// four-byte value needs std::int32_t spelled out.
template <class T>
std::vector<BYTE> NumberBytes(T value) {
    std::vector<BYTE> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

class RegistryKey : public ::testing::Test {
protected:
    // The first flag lets Open create the key if it is missing. EXPECT_EQ is used because
    // ASSERT_EQ can't stand in a function that returns a value.
    CRegistryKey OpenedKey() {
        CRegistryKey key;
        EXPECT_EQ(key.Open(kKey, true, false), 1);
        return key;
    }

    // GoogleTest builds a new fixture for each test, so values stored by one test are not there
    // for the next.
    ScopedUserFolders m_user;
};

// The defaults -7 and -0.5 equal no number stored in the table, so a fallback can't be mistaken
// for a real read.
struct NumberReadCase {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    std::int32_t expectedInt;  // read with default -7
    // Left empty, it skips the double read for that case.
    std::optional<double> expectedDouble;  // read with default -0.5
};

// Width decides and the stored type does not: data no wider than the number is used, wider data
// gives the default. Short data fills the low bytes and leaves the rest zero, so 01 02 reads as
// 0x0201, and "ab" with its zero (61 62 00) reads as 0x6261.
TEST_F(RegistryKey, NumbersReadAnyTypeThatFitsTheirWidth) {
    const NumberReadCase cases[] = {
        {"4-byte binary", REG_BINARY, NumberBytes<std::int32_t>(1000), 1000, std::nullopt},
        {"4-byte DWORD reads like binary", REG_DWORD, NumberBytes<std::int32_t>(1000), 1000, std::nullopt},
        {"negative", REG_BINARY, NumberBytes<std::int32_t>(-3), -3, std::nullopt},
        {"8-byte double is too wide for an int", REG_BINARY, NumberBytes(3.0), -7, 3.0},
        {"9 bytes is too wide for both", REG_BINARY, std::vector<BYTE>(9, 1), -7, -0.5},
        {"short data fills the low bytes", REG_BINARY, {0x01, 0x02}, 0x0201, std::nullopt},
        {"a text is bytes too", REG_SZ, TextBytes("ab"), 0x6261, std::nullopt},
    };
    for (const NumberReadCase& c : cases) {
        StoreRaw(kKey, "n", c.type, c.data);
        CRegistryKey key = OpenedKey();
        EXPECT_EQ(key.ReadInt("n", -7), c.expectedInt) << c.what;
        // 0xFFFFFFF9 is -7 as an unsigned number, so one expected column serves both reads,
        // fallback included.
        EXPECT_EQ(key.ReadUInt("n", 0xFFFFFFF9u), static_cast<std::uint32_t>(c.expectedInt)) << c.what;
        if (c.expectedDouble) {
            EXPECT_EQ(key.ReadDouble("n", -0.5), *c.expectedDouble) << c.what;
        }
    }
    CRegistryKey key = OpenedKey();
    EXPECT_EQ(key.ReadInt("missing", -7), -7);
    EXPECT_EQ(key.ReadDouble("missing", -0.5), -0.5);
}

struct StringReadCase {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    std::string expected;  // read with default "dflt"
};

// Text is taken only from the two string types and only up to 255 bytes with its closing zero: 254
// characters make 255 bytes and pass, 255 make 256 and give the default. The text is refused, not
// cut short.
TEST_F(RegistryKey, StringsReadOnlyFromShortTextValues) {
    const std::string longest(254, 'x');
    const StringReadCase cases[] = {
        {"plain", REG_SZ, TextBytes("hello"), "hello"},
        {"expand string stays unexpanded", REG_EXPAND_SZ, TextBytes("%HOME%\\x"), "%HOME%\\x"},
        {"binary is not text", REG_BINARY, TextBytes("abc"), "dflt"},
        {"DWORD is not text", REG_DWORD, NumberBytes<std::int32_t>(5), "dflt"},
        {"254 characters fit", REG_SZ, TextBytes(longest), longest},
        {"255 characters do not", REG_SZ, TextBytes(std::string(255, 'y')), "dflt"},
        {"300 characters do not", REG_SZ, TextBytes(std::string(300, 'z')), "dflt"},
        {"empty", REG_SZ, TextBytes(""), ""},
        {"text ends at its first zero", REG_SZ, {'a', 0, 'b', 0}, "a"},
    };
    for (const StringReadCase& c : cases) {
        StoreRaw(kKey, "s", c.type, c.data);
        CRegistryKey key = OpenedKey();
        EXPECT_EQ(Text(key.ReadString("s", "dflt")), c.expected) << c.what;
    }
    CRegistryKey key = OpenedKey();
    EXPECT_EQ(Text(key.ReadString("missing", "dflt")), "dflt");
    // The default alone can't tell a missing value from a stored "dflt"; the last error can.
    EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Values are read back through LoadRaw to pin the stored form. Integers go out as REG_BINARY, not
// REG_DWORD, low byte first: 0x01020304 becomes 4, 3, 2, 1.
TEST_F(RegistryKey, WritesStoreRawLittleEndianBinaryAndTerminatedText) {
    CRegistryKey key = OpenedKey();
    EXPECT_EQ(key.WriteInt("i", 0x01020304), 1);
    EXPECT_EQ(key.WriteDouble("d", 8.0), 1);
    EXPECT_EQ(key.WriteString("s", "Quill"), 1);

    Stored i = LoadRaw(kKey, "i");
    EXPECT_EQ(i.type, DWORD{REG_BINARY});
    EXPECT_EQ(i.data, (std::vector<BYTE>{4, 3, 2, 1}));
    Stored d = LoadRaw(kKey, "d");
    EXPECT_EQ(d.type, DWORD{REG_BINARY});
    EXPECT_EQ(d.data, NumberBytes(8.0));
    Stored s = LoadRaw(kKey, "s");
    EXPECT_EQ(s.type, DWORD{REG_SZ});
    EXPECT_EQ(s.data, TextBytes("Quill"));
    EXPECT_EQ(key.GetValueType("s"), DWORD{REG_SZ});
    EXPECT_EQ(key.GetValueType("i"), DWORD{REG_BINARY});
    // 0 is also the number of REG_NONE, so the last error is what shows that the value is missing.
    EXPECT_EQ(key.GetValueType("none"), 0u);
    EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The writer keeps the reader's limit of 254 characters, so whatever it accepts can be read back.
TEST_F(RegistryKey, TextsOf255CharactersOrMoreAreNotWrittenAndTheOldValueStays) {
    CRegistryKey key = OpenedKey();
    ASSERT_EQ(key.WriteString("s", "previous"), 1);
    EXPECT_EQ(key.WriteString("s", CString(std::string(255, 'a'))), 0);
    EXPECT_EQ(key.WriteString("s", CString(std::string(300, 'b'))), 0);
    EXPECT_EQ(Text(key.ReadString("s", "")), "previous");
    EXPECT_EQ(key.WriteString("s", CString(std::string(254, 'c'))), 1);
    EXPECT_EQ(Text(key.ReadString("s", "")), std::string(254, 'c'));
}

TEST_F(RegistryKey, SetRootAcceptsOnlyThePredefinedRoots) {
    CRegistryKey key;
    EXPECT_EQ(key.GetRoot(), HKEY_CURRENT_USER);
    for (std::uintptr_t value : {0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u}) {
        EXPECT_EQ(key.SetRoot(reinterpret_cast<HKEY>(value)), 1) << std::hex << value;
        EXPECT_EQ(key.GetRoot(), reinterpret_cast<HKEY>(value));
    }
    // The first loop ended on HKEY_USERS, so a refused value must leave that root in place. The
    // list includes the neighbours just below and just above the accepted range.
    for (std::uintptr_t value : {std::uintptr_t{0}, std::uintptr_t{0x7FFFFFFF}, std::uintptr_t{0x80000004},
                                 std::uintptr_t{0x10000}, ~std::uintptr_t{0}}) {
        EXPECT_EQ(key.SetRoot(reinterpret_cast<HKEY>(value)), 0) << std::hex << value;
        EXPECT_EQ(key.GetRoot(), HKEY_USERS);
    }
}

TEST_F(RegistryKey, RootsHoldSeparateValues) {
    CRegistryKey user = OpenedKey();
    CRegistryKey machine;
    // Set before Open, so the sub key is created below the machine root and not below the current
    // user.
    machine.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_EQ(machine.Open(kKey, true, false), 1);
    user.WriteInt("v", 1);
    machine.WriteInt("v", 2);
    EXPECT_EQ(user.ReadInt("v", 0), 1);
    EXPECT_EQ(machine.ReadInt("v", 0), 2);
}

TEST_F(RegistryKey, AnEmptySubKeyMeansTheRootItself) {
    CRegistryKey key = OpenedKey();
    ASSERT_EQ(key.WriteInt("where", 1), 1);
    EXPECT_EQ(key.Open("", false, false), 1);
    EXPECT_TRUE(key.GetSubKey().IsEmpty());
    // The value written under kKey is out of reach now, which shows that the empty path really
    // moved the key to the root.
    EXPECT_EQ(key.ReadInt("where", -1), -1);
    ASSERT_EQ(key.WriteInt("where", 2), 1);
    EXPECT_EQ(key.ReadInt("where", -1), 2);
    Stored atRoot = LoadRaw("", "where");
    ASSERT_TRUE(atRoot.found);
    // The low byte comes first, so one byte is enough to tell 2 from 1.
    EXPECT_EQ(atRoot.data[0], 2);
    EXPECT_EQ(LoadRaw(kKey, "where").data[0], 1);
}

// The sub key is replaced only when Open succeeds, so after a failure reads still reach the old
// one.
TEST_F(RegistryKey, AFailedOpenKeepsThePreviousSubKey) {
    CRegistryKey key = OpenedKey();
    ASSERT_EQ(key.WriteInt("v", 5), 1);
    EXPECT_EQ(key.Open("Software\\Missing", false, true), 0);
    EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.Open("Software\\Missing", false, false), 0);
    EXPECT_EQ(Text(key.GetSubKey()), kKey);
    EXPECT_EQ(key.ReadInt("v", 0), 5);
    // Creating succeeds and moves on.
    EXPECT_EQ(key.Open("Software\\Missing", true, false), 1);
    EXPECT_EQ(Text(key.GetSubKey()), "Software\\Missing");
    EXPECT_EQ(key.ReadInt("v", 0), 0);
}

// A successful Open is no promise that the key is still there later. Reads then give the default,
// and writes return 0 instead of creating the key again.
TEST_F(RegistryKey, ReadsAndWritesOnAMissingKeyFailQuietly) {
    CRegistryKey key;
    ASSERT_EQ(key.Open(kKey, true, false), 1);
    ScopedUserFolders elsewhere;  // a fresh, empty registry: the key is gone
    EXPECT_EQ(key.ReadInt("v", 9), 9);
    EXPECT_EQ(Text(key.ReadString("s", "d")), "d");
    EXPECT_EQ(key.WriteInt("v", 1), 0);
    EXPECT_EQ(key.WriteString("s", "x"), 0);
    EXPECT_EQ(key.GetValueType("v"), 0u);
}

// The child reports through its result: 0 for success, 2 if the key didn't open, 3 if a value
// failed. The second child opens without the create flag, so it depends on the key the first one
// made.
TEST_F(RegistryKey, AValueWrittenByOneProcessIsReadByAnother) {
    EXPECT_EQ(qm::test::RunInChildProcess([] {
        CRegistryKey key;
        if (!key.Open(kKey, true, false)) return 2;
        return key.WriteInt("From Child", 4242) && key.WriteString("Child Text", "hello") ? 0 : 3;
    }),
              0);
    CRegistryKey key = OpenedKey();
    EXPECT_EQ(key.ReadInt("From Child", 0), 4242);
    EXPECT_EQ(Text(key.ReadString("Child Text", "")), "hello");

    ASSERT_EQ(key.WriteDouble("From Parent", 0.25), 1);
    EXPECT_EQ(qm::test::RunInChildProcess([] {
        CRegistryKey child;
        if (!child.Open(kKey, false, true)) return 2;
        // 0.25 has an exact binary form, so comparing with == is sound.
        return child.ReadDouble("From Parent", 0) == 0.25 ? 0 : 3;
    }),
              0);
}

}  // namespace
