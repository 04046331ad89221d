/*
 * Runs a directory watcher set against real temporary folders and the kernel's inotify queue, and
 * checks a dialog helper for check boxes on the side. Files are changed through ordinary paths, a
 * background thread collects the changes, and WaitFor polls the shared list until the wanted path
 * turns up. That list may be read in place only while LockChangedPaths is held; TakeChangedPaths
 * hands it over and leaves it empty. Files are made with forward slashes but reported as the
 * folder's path followed by backslash-separated names, so the expected strings mix both.
 */
#include "core/DirectoryWatcherSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <future>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

#include "core/DialogDataExchange.h"
#include "core/threads/CDescriptorWatcher.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> Texts(const std::vector<CString>& paths) {
    std::vector<std::string> texts;
    for (const CString& path : paths) texts.emplace_back(path);
    return texts;
}

bool Holds(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// The changed paths once the path is among them (or after a few seconds without it).
std::vector<std::string> WaitFor(DirectoryWatcherSet& set, const std::string& path) {
    // Polls up to 500 times, 10 ms apart, so about five seconds. The lock ends before the sleep,
    // since the watcher could not add paths while it is held. On success the list is copied and
    // stays in the set, so a later wait still finds earlier paths; on timeout it is taken out and
    // returned.
    for (int i = 0; i < 500; ++i) {
        {
            auto lock = set.LockChangedPaths();
            if (Holds(Texts(set.ChangedPaths()), path)) return Texts(set.ChangedPaths());
        }
        std::this_thread::sleep_for(10ms);
    }
    return Texts(set.TakeChangedPaths());
}

void Touch(const std::string& path, const char* text = "x") { std::ofstream(path) << text; }

TEST(DirectoryWatcherSet, ANewFileIsReportedOnceAndSubfoldersAreWatched) {
    qm::test::TempFolder folder;
    fs::create_directory(folder.Path() + "/sub");
    DirectoryWatcherSet set;
    set.Folders().push_back(CString(folder.Path().c_str()));
    set.RestartAll();
    ASSERT_TRUE(set.IsActive());
    ASSERT_EQ(set.WatcherCount(), 1u);

    const std::string a = folder.Path() + "\\a.txt";
    Touch(folder.Path() + "/a.txt", "one");
    Touch(folder.Path() + "/a.txt", "two");
    Touch(folder.Path() + "/sub/b.txt");
    // Waits for the path touched last and then for a. As the first wait leaves the list in place,
    // the second result still holds both, and the two writes to a.txt must have been merged into
    // one entry.
    auto paths = WaitFor(set, folder.Path() + "\\sub\\b.txt");
    paths = WaitFor(set, a);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), a), 1);
    EXPECT_TRUE(Holds(paths, folder.Path() + "\\sub\\b.txt"));

    // A folder made later is watched as well, and what it held before its watch is reported.
    fs::create_directories(folder.Path() + "/new/deeper");
    Touch(folder.Path() + "/new/deeper/c.txt");
    EXPECT_TRUE(Holds(WaitFor(set, folder.Path() + "\\new\\deeper\\c.txt"), folder.Path() + "\\new\\deeper\\c.txt"));
    // No file is ever opened under the name d.txt, so only the move itself can cause this report.
    fs::rename(folder.Path() + "/new/deeper/c.txt", folder.Path() + "/new/d.txt");
    paths = WaitFor(set, folder.Path() + "\\new\\d.txt");
    EXPECT_TRUE(Holds(paths, folder.Path() + "\\new\\d.txt"));
    set.StopAll();
}

TEST(DirectoryWatcherSet, NothingIsReportedAfterStopAll) {
    qm::test::TempFolder folder;
    DirectoryWatcherSet set;
    // The trailing slash must not show up in reported paths, which still join folder and name with
    // a single backslash.
    set.Folders().push_back(CString((folder.Path() + "/").c_str()));
    set.RestartAll();
    Touch(folder.Path() + "/a.txt");
    EXPECT_TRUE(Holds(WaitFor(set, folder.Path() + "\\a.txt"), folder.Path() + "\\a.txt"));
    set.StopAll();
    EXPECT_FALSE(set.IsActive());
    EXPECT_EQ(set.WatcherCount(), 0u);
    // Drops whatever a.txt left behind, so that the check below can fail only because of something
    // reported after StopAll.
    set.TakeChangedPaths();
    Touch(folder.Path() + "/b.txt");
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(set.TakeChangedPaths().empty());

    DirectoryWatcherSet empty;
    // With no folders there is nothing to watch, yet the set counts as active: that state follows
    // RestartAll and StopAll, not the number of watchers.
    empty.RestartAll();
    EXPECT_TRUE(empty.IsActive());
    empty.StopAll();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_TRUE(empty.TakeChangedPaths().empty());
}

// Neither a missing path nor a plain file may leave a watcher or a reported path behind.
TEST(DirectoryWatcherSet, AFolderThatCannotBeWatchedGetsNoWatcher) {
    qm::test::TempFolder folder;
    Touch(folder.Path() + "/file");
    DirectoryWatcherSet set;
    for (const std::string& path : {folder.Path() + "/missing", folder.Path() + "/file", std::string()})
        set.StartWatcher(CString(path.c_str()));
    EXPECT_EQ(set.WatcherCount(), 0u);
    EXPECT_TRUE(set.TakeChangedPaths().empty());
}

TEST(DirectoryWatcherSet, AnOverflowedQueueReportsTheWatchedFolder) {
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    int limit = 0;
    // The test makes more files than the queue has slots, so a large limit would take too long.
    if (!(limitFile >> limit) || limit <= 0 || limit > 100000) GTEST_SKIP() << "inotify queue limit unknown or too large";
    qm::test::TempFolder folder;
    DirectoryWatcherSet set;
    set.StartWatcher(CString(folder.Path().c_str()));
    {
        // Holding the list keeps the watcher from reading, so the kernel's queue fills up.
        auto lock = set.LockChangedPaths();
        std::this_thread::sleep_for(50ms);
        // Different names keep inotify from merging the events, so at least one event per file
        // competes for a slot and the queue overflows. The lost names cannot be recovered, so the
        // folder itself is reported.
        for (int i = 0; i < limit + 4000; ++i) Touch(folder.Path() + "/f" + std::to_string(i), "");
    }
    EXPECT_TRUE(Holds(WaitFor(set, folder.Path()), folder.Path()));
    set.StopAll();
}

TEST(DDX_CheckBool, OnlyATickedBoxGivesTrue) {
    const struct {
        int box;
        bool stored;
    } saves[] = {{0, false}, {1, true}, {2, false}};
    CDataExchange saving(true), loading(false);
    for (const auto& c : saves) {
        int box = c.box;
        // Starts as the opposite of the expected result, so a DDX_CheckBool that writes nothing
        // fails. State 2 is the undetermined box and saves as false.
        bool value = !c.stored;
        DDX_CheckBool(&saving, box, value);
        EXPECT_EQ(value, c.stored) << c.box;
    }
    for (bool value : {false, true}) {
        int box = 2;
        DDX_CheckBool(&loading, box, value);
        EXPECT_EQ(box, value ? 1 : 0);
    }
}

TEST(DirectoryWatcherSet, AfterAnOverflowTheFolderIsReportedAndSubfoldersMadeMeanwhileAreWatched) {
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    if (!(limitFile >> limit) || limit > 200000) GTEST_SKIP() << "the kernel's inotify queue is too long to overflow here";
    qm::test::TempFolder folder;
    DirectoryWatcherSet set;
    set.StartWatcher(CString(folder.Path().c_str()));
    ASSERT_EQ(set.WatcherCount(), 1u);

    // The watcher's thread is held in another registration's callback while the kernel's queue
    // overflows, and the subfolder is made then: its own event is lost.
    const int gate = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Lets only the first call block; a second set_value on the same promise would throw.
    bool first = true;
    CDescriptorRegistration holder = GetDescriptorWatcher().Register(
        gate, EPOLLIN,
        [&](std::uint32_t) {
            std::uint64_t value;
            [[maybe_unused]] const ssize_t read = ::read(gate, &value, sizeof value);
            if (!std::exchange(first, false)) return;
            entered.set_value();
            released.wait();
        },
        "DirectoryWatcherSetTest");
    ASSERT_TRUE(holder.IsActive());
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(gate, &one, sizeof one), 8);
    // The flood may start only once the watcher's thread is known to be stuck in the callback.
    entered.get_future().wait();
    {
        std::ofstream a(folder.Path() + "/a.txt"), b(folder.Path() + "/b.txt");
        // Alternating, so the kernel cannot merge neighbouring events into one.
        for (long i = 0; i <= limit; ++i) {
            (i % 2 ? a : b) << 'x' << std::flush;
        }
    }
    // Made after the queue is full, so the watcher can learn of it only by looking through the
    // folder again.
    fs::create_directory(folder.Path() + "/late");
    release.set_value();

    WaitFor(set, folder.Path());
    // Taking the list also empties it before the check on the late subfolder.
    EXPECT_TRUE(Holds(Texts(set.TakeChangedPaths()), folder.Path())) << "the overflow reports the folder";
    Touch(folder.Path() + "/late/c.txt");
    const auto paths = WaitFor(set, folder.Path() + "\\late\\c.txt");
    EXPECT_TRUE(Holds(paths, folder.Path() + "\\late\\c.txt"));
    // Unregisters before the descriptor is closed, as its number could then be reused, and while
    // the locals the callback refers to still exist.
    holder.Reset();
    ::close(gate);
}

}  // namespace
