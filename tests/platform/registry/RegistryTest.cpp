/*
 * Checks the Windows-style registry functions against the behaviour callers expect: status codes,
 * sizes, access rights and the life of handles. Each test gets its own user folders, so it starts
 * without the keys of the others. Keys are created or opened under a predefined root, and the
 * handle that comes back carries its path and rights into the value calls until RegCloseKey ends
 * it.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/UserFolders.h"

namespace {

using qm::test::ScopedUserFolders;

class RegistryApi : public ::testing::Test {
protected:
    // EXPECT is used because ASSERT cannot leave a function that returns a value. A null
    // disposition means the caller does not care whether the key was new.
    HKEY Create(const char* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }

    ScopedUserFolders m_user;
};

TEST_F(RegistryApi, OpeningAMissingKeyFailsAndCreatingMakesItAndItsParents) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tallowbrook\\Quillmere", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    HKEY created = Create("Software\\Tallowbrook\\Quillmere", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegCloseKey(created), ERROR_SUCCESS);
    // The same path a second time opens the existing key, and the disposition is overwritten to
    // say so.
    RegCloseKey(Create("Software\\Tallowbrook\\Quillmere", &disposition));
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tallowbrook", 0, KEY_READ, &key), ERROR_SUCCESS);
    HKEY child = nullptr;
    // Sub keys are relative to the opened key.
    EXPECT_EQ(RegOpenKeyEx(key, "Quillmere", 0, KEY_READ, &child), ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(key);
    // Another root is another tree.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Tallowbrook", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApi, QueriesAnswerSizeAndTypeAndRefuseSmallBuffers) {
    HKEY key = Create("Software\\Q");
    const BYTE data[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(RegSetValueEx(key, "Six", 0, REG_BINARY, data, 6), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // Without a buffer the call only answers the type and the size needed, which lets a caller
    // allocate first.
    EXPECT_EQ(RegQueryValueEx(key, "Six", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_BINARY});
    EXPECT_EQ(size, 6u);

    BYTE buffer[8] = {};
    size = 4;
    // Four bytes offered for six: the call reports the size needed and leaves the buffer alone, so
    // no partial data gets out.
    EXPECT_EQ(RegQueryValueEx(key, "Six", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(buffer[0], 0);
    // The size goes in as capacity and comes out as length, so it must be set again before each
    // call.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueEx(key, "six", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(buffer, data, 6), 0);
    EXPECT_EQ(RegQueryValueEx(key, "Seven", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, since its capacity is unknown.
    EXPECT_EQ(RegQueryValueEx(key, "Six", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryApi, AccessRightsOfTheHandleAreEnforced) {
    RegCloseKey(Create("Software\\Rights"));
    const BYTE one[4] = {1, 0, 0, 0};
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_QUERY_VALUE, &reader), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(reader, "v", 0, REG_BINARY, one, 4), ERROR_ACCESS_DENIED);
    // "v" does not exist yet, but the answer is about access and not a missing value: rights are
    // checked first.
    EXPECT_EQ(RegDeleteValue(reader, "v"), ERROR_ACCESS_DENIED);
    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_WRITE, &writer), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(writer, "v", 0, REG_BINARY, one, 4), ERROR_SUCCESS);
    DWORD size = 0;
    // KEY_WRITE does not include the right to query, not even for a value written through the same
    // handle.
    EXPECT_EQ(RegQueryValueEx(writer, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    // This handle was opened before "v" was written and still finds it, so a handle holds no
    // snapshot of its key.
    EXPECT_EQ(RegQueryValueEx(reader, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

TEST_F(RegistryApi, DeletedValuesAreGoneAndClosedHandlesAreInvalid) {
    HKEY key = Create("Software\\Delete");
    const BYTE text[] = "abc";
    // The size of the array counts the closing zero, so four bytes are stored.
    ASSERT_EQ(RegSetValueEx(key, "t", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "t"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "t"), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "t", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The variable keeps its old value after closing. The functions must recognise it as no longer
    // open, here and in the calls below.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(key, "t", 0, REG_SZ, text, sizeof text), ERROR_INVALID_HANDLE);
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKeyEx(key, "x", 0, KEY_READ, &child), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryApi, OnlyTheFourPredefinedRootsAreRoots) {
    EXPECT_TRUE(IsPredefinedRegistryRoot(HKEY_CLASSES_ROOT));
    EXPECT_TRUE(IsPredefinedRegistryRoot(HKEY_USERS));
    // The predefined roots run from 0x80000000 to 0x80000003, so this is the first number above
    // them and the next one the last below.
    EXPECT_FALSE(IsPredefinedRegistryRoot(reinterpret_cast<HKEY>(std::uintptr_t{0x80000004})));
    EXPECT_FALSE(IsPredefinedRegistryRoot(reinterpret_cast<HKEY>(std::uintptr_t{0x7FFFFFFF})));
    EXPECT_FALSE(IsPredefinedRegistryRoot(nullptr));
    // An empty sub key opens the root itself; values can live there.
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "", 0, KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
    const BYTE one[4] = {1, 0, 0, 0};
    EXPECT_EQ(RegSetValueEx(root, "top", 0, REG_BINARY, one, 4), ERROR_SUCCESS);
    DWORD size = 0;
    // Written through the opened handle and read through the predefined one: both lead to the same
    // key. The predefined root needs no opening.
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "top", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(root);
    // Closing a predefined root succeeds, so callers need not treat it apart from handles they
    // opened.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

}  // namespace
