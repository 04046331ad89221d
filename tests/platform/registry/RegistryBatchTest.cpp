/*
 * Checks that registry calls made while a RegistryBatch is open on the thread stay in memory until
 * Commit, which merges them into the current user's registry file. Changes go in through the Reg*
 * functions, while RegistryStore reads the file directly, so a test can compare what the batch
 * sees with what the file holds. AtomicFileWriter's sync counter shows how often the file was
 * rewritten. Further tests cover nested batches, changes made to the file before the commit, and
 * two processes committing at once.
 */
#include "platform/registry/RegistryBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/registry/Registry.h"
#include "support/ChildProcess.h"
#include "support/UserFolders.h"

namespace {

using qm::AtomicFileWriter;
using qm::RegistryBatch;
using qm::RegistryContent;
using qm::RegistryStore;
using qm::RegistryValue;
using qm::test::ScopedUserFolders;

constexpr const char* kKey = "Software\\Tallowbrook\\Quillmere";
// Root number under which RegistryContent holds what the Reg* functions write through
// HKEY_CURRENT_USER.
constexpr int kHkcu = 1;

// EXPECT rather than ASSERT, because ASSERT returns without a value and a function returning a
// handle cannot use it. After a failure the caller goes on with whatever the key holds, null at
// the start.
HKEY CreateKey(const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

// Stores four bytes with the number in the first, so 5 becomes {5, 0, 0, 0}. The status is
// returned unchecked because callers expect different things of it, and child processes turn it
// into an exit code.
LSTATUS SetNumber(HKEY key, const std::string& name, BYTE number) {
    const BYTE data[4] = {number, 0, 0, 0};
    return RegSetValueEx(key, name.c_str(), 0, REG_BINARY, data, 4);
}

// A change made straight in the file, as another process would make it.
void WriteElsewhere(const std::string& name, BYTE number) {
    // Update works on the store directly, so an open batch on this thread does not hold the change
    // back. Returning true is what makes it write.
    ASSERT_EQ(RegistryStore::ForCurrentUser().Update([&](RegistryContent& content) {
        content.SetValue(kHkcu, kKey, name, RegistryValue{REG_BINARY, {number, 0, 0, 0}});
        return true;
    }),
              0);
}

// Callers read through the pointer only while the content is in a local variable; with a temporary
// content they just compare it with null in the same expression.
const RegistryValue* Stored(const RegistryContent& content, const std::string& name) {
    return content.FindValue(kHkcu, kKey, name);
}

class RegistryBatchTest : public ::testing::Test {
protected:
    // A test's batches are locals of its body, so they are destroyed before these folders.
    ScopedUserFolders m_user;
};

TEST_F(RegistryBatchTest, ManyValuesReachTheFileInOneRewriteAtCommit) {
    RegCloseKey(CreateKey("Software"));  // the file exists before the batch, as it does after a first run
    // The counter only grows, so the test works with the difference from this point.
    const unsigned long long syncsBefore = AtomicFileWriter::SyncCountOnThisThread();
    RegistryBatch batch;
    HKEY key = CreateKey(kKey);
    for (int i = 0; i < 101; ++i) ASSERT_EQ(SetNumber(key, "v" + std::to_string(i), BYTE(i)), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(AtomicFileWriter::SyncCountOnThisThread(), syncsBefore);
    // Read goes to the file, which has no trace of the key although the batch already accepted it
    // and 101 values.
    EXPECT_FALSE(RegistryStore::ForCurrentUser().Read().KeyExists(kHkcu, kKey));

    ASSERT_EQ(batch.Commit(), 0);
    const unsigned long long syncs = AtomicFileWriter::SyncCountOnThisThread() - syncsBefore;
    EXPECT_GE(syncs, 1u);
    // A rewrite for every value would add far more than two syncs; the range leaves the exact
    // number per rewrite open.
    EXPECT_LE(syncs, 2u);
    RegistryContent content = RegistryStore::ForCurrentUser().Read();
    for (int i = 0; i < 101; ++i) {
        const RegistryValue* value = Stored(content, "v" + std::to_string(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->data, (std::vector<BYTE>{BYTE(i), 0, 0, 0}));
    }
    // After the commit writes go to the file one by one again.
    HKEY again = CreateKey(kKey);
    // The batch object is still in scope here, so it is Commit and not the destructor that ends
    // the collecting.
    EXPECT_EQ(SetNumber(again, "after", 7), ERROR_SUCCESS);
    RegCloseKey(again);
    EXPECT_NE(Stored(RegistryStore::ForCurrentUser().Read(), "after"), nullptr);
}

TEST_F(RegistryBatchTest, QueriesInsideTheBatchSeeItsOwnChanges) {
    RegistryBatch batch;
    DWORD disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY reopened = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &reopened, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(reopened);
    // The parent was not created by name, yet it opens, so the batch supplies missing parents as
    // well.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tallowbrook", 0, KEY_READ, &reopened), ERROR_SUCCESS);
    RegCloseKey(reopened);

    ASSERT_EQ(SetNumber(key, "n", 5), ERROR_SUCCESS);
    BYTE data[4] = {};
    DWORD size = sizeof data;
    // Stored as "n" and asked for as "N": ignoring case holds for pending values too.
    ASSERT_EQ(RegQueryValueEx(key, "N", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(data[0], 5);
    EXPECT_EQ(RegDeleteValue(key, "n"), ERROR_SUCCESS);
    // The first delete is itself still pending, and the second already has to see it.
    EXPECT_EQ(RegDeleteValue(key, "n"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(key, "n", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryBatchTest, ABatchThatIsNotCommittedWritesNothing) {
    {
        RegistryBatch batch;
        HKEY key = CreateKey(kKey);
        EXPECT_EQ(SetNumber(key, "lost", 1), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The batch went out of scope without Commit, which discards its changes.
    EXPECT_FALSE(RegistryStore::ForCurrentUser().Read().KeyExists(kHkcu, kKey));
    // Nor does a commit that has nothing to write touch the file.
    const unsigned long long syncsBefore = AtomicFileWriter::SyncCountOnThisThread();
    RegistryBatch empty;
    EXPECT_EQ(empty.Commit(), 0);
    EXPECT_EQ(AtomicFileWriter::SyncCountOnThisThread(), syncsBefore);
}

TEST_F(RegistryBatchTest, ValuesWrittenElsewhereMeanwhileAreKept) {
    // The key and two values are in the file before the batch starts, so the batch has something
    // to delete and something to overwrite.
    RegCloseKey(CreateKey(kKey));
    WriteElsewhere("theirs", 1);
    WriteElsewhere("overwritten", 1);
    RegistryBatch batch;
    HKEY key = CreateKey(kKey);
    ASSERT_EQ(SetNumber(key, "mine", 2), ERROR_SUCCESS);
    ASSERT_EQ(SetNumber(key, "overwritten", 2), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(key, "theirs"), ERROR_SUCCESS);
    // Deleting what this thread saw as missing did nothing then, so the commit does nothing either.
    EXPECT_EQ(RegDeleteValue(key, "late"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // These three land after the batch recorded its changes and before it commits. The commit must
    // therefore apply its changes to the file as it is then, not write back an earlier copy, or
    // "late" and "during" would be lost.
    WriteElsewhere("late", 3);
    WriteElsewhere("during", 3);
    WriteElsewhere("overwritten", 3);
    ASSERT_EQ(batch.Commit(), 0);

    RegistryContent content = RegistryStore::ForCurrentUser().Read();
    EXPECT_EQ(Stored(content, "theirs"), nullptr);
    ASSERT_NE(Stored(content, "late"), nullptr);
    ASSERT_NE(Stored(content, "during"), nullptr);
    ASSERT_NE(Stored(content, "mine"), nullptr);
    ASSERT_NE(Stored(content, "overwritten"), nullptr);
    // The file held 1, then 3 from elsewhere; the batch's 2 is applied last and wins.
    EXPECT_EQ(Stored(content, "overwritten")->data[0], 2);
}

TEST_F(RegistryBatchTest, AnInnerBatchJoinsTheOuterOne) {
    RegistryBatch outer;
    {
        RegistryBatch inner;
        HKEY key = CreateKey(kKey);
        EXPECT_EQ(SetNumber(key, "inner", 1), ERROR_SUCCESS);
        RegCloseKey(key);
        // An inner commit reports success but leaves the writing to the outer batch, as the
        // unchanged file below shows.
        EXPECT_EQ(inner.Commit(), 0);
    }
    EXPECT_EQ(RegistryBatch::Current(), &outer);
    EXPECT_FALSE(RegistryStore::ForCurrentUser().Read().KeyExists(kHkcu, kKey));
    ASSERT_EQ(outer.Commit(), 0);
    // Commit alone takes the batch off the thread, since outer is still in scope here.
    EXPECT_EQ(RegistryBatch::Current(), nullptr);
    EXPECT_NE(Stored(RegistryStore::ForCurrentUser().Read(), "inner"), nullptr);
}

TEST_F(RegistryBatchTest, TwoProcessesCommittingBatchesAtOnceLoseNothing) {
    constexpr int kBatches = 20;
    constexpr int kValuesPerBatch = 5;
    // Returns the function a child process runs. The tag is captured by value because that
    // function outlives this call. Results 2, 3 and 4 tell which step failed, and the parent
    // accepts only 0.
    auto writer = [](char tag) {
        return [tag] {
            for (int b = 0; b < kBatches; ++b) {
                RegistryBatch batch;
                HKEY key = nullptr;
                if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
                    ERROR_SUCCESS)
                    return 2;
                // Numbers run on across batches: b = 3 and i = 2 give "a17" holding 3.
                for (int i = 0; i < kValuesPerBatch; ++i)
                    if (SetNumber(key, std::string(1, tag) + std::to_string(b * kValuesPerBatch + i), BYTE(b)) !=
                        ERROR_SUCCESS)
                        return 3;
                RegCloseKey(key);
                if (batch.Commit() != 0) return 4;
            }
            return 0;
        };
    };
    // Both children are started before either is waited for, so that their commits can overlap.
    pid_t first = qm::test::StartChildProcess(writer('a'));
    pid_t second = qm::test::StartChildProcess(writer('b'));
    ASSERT_EQ(qm::test::WaitForChildProcess(first), 0);
    ASSERT_EQ(qm::test::WaitForChildProcess(second), 0);

    RegistryContent content = RegistryStore::ForCurrentUser().Read();
    for (char tag : {'a', 'b'})
        for (int i = 0; i < kBatches * kValuesPerBatch; ++i) {
            const RegistryValue* value = Stored(content, std::string(1, tag) + std::to_string(i));
            ASSERT_NE(value, nullptr) << tag << i;
            // Integer division gets back the batch number: 17 / 5 is 3.
            EXPECT_EQ(value->data[0], i / kValuesPerBatch);
        }
}

}  // namespace
