/*
 * Drives CHidDevice against a scripted backend and checks what reaches the backend and what the
 * owner can read back. The order is the same throughout: enumerate first, then open by place in
 * that list, then write, queue or script reads. An open device has an I/O thread that reads
 * reports and sends queued commands while the test thread acts as the owner, so results are polled
 * with a time limit and not expected at once. Direct and queued writes share one rule, that a
 * write waits for the reply to the one before. The last two tests go through HidapiBackend itself,
 * once with a library name that cannot load and once with the installed library.
 */
#include "devices/hid/CHidDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices/hid/HidapiBackend.h"
#include "tests/support/FakeHidBackend.h"
#include "tests/support/MissingTool.h"

namespace {

using qm::test::FakeHidBackend;

// The default for MakeDevice. With this descriptor the first byte of a read is taken as the report
// id and left out of the text; with the one below, every byte read is text.
const std::vector<std::uint8_t> kNumberedDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85,
                                                       0x00, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0xC0};
const std::vector<std::uint8_t> kUnnumberedDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1,
                                                         0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0xC0};

// The product name is built from the path, "Board /dev/hidraw3" for example, so a listed name
// tells which device it came from. The path is widened character by character, which is right for
// plain ASCII paths only.
FakeHidBackend::Device MakeDevice(const std::string& path, const std::string& id = "vid_04d8&pid_003f&rev_0002",
                                  const std::vector<std::uint8_t>& descriptor = kNumberedDescriptor) {
    return {{path, id, L"Board " + std::wstring(path.begin(), path.end()), L"Maker"}, descriptor};
}

// Polls on the calling thread about once a millisecond. The condition is tested before the clock,
// so one that already holds returns at once; one that never holds gives false after ten seconds
// instead of hanging the run.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Lists {
    std::vector<std::string> products, manufacturers, ids;
};

// Each list starts with a "stale" entry, so an Enumerate that appended instead of replacing would
// fail the exact comparisons and counts in the tests.
Lists EnumerateInto(CHidDevice& device) {
    Lists lists{{"stale"}, {"stale"}, {"stale"}};
    device.Enumerate(lists.products, lists.manufacturers, lists.ids);
    return lists;
}

// An open device on the fake, with the list taken.
class OpenHid : public ::testing::Test {
protected:
    // The listing has to come before Open, which refuses every place while nothing is listed. A
    // failed ASSERT only leaves this helper, but as SetUp calls it, GoogleTest then skips the test
    // body.
    void OpenWith(const std::vector<std::uint8_t>& descriptor) {
        backend.AddDevice(MakeDevice("/dev/hidraw0", "vid_04d8&pid_003f&rev_0002", descriptor));
        EnumerateInto(device);
        ASSERT_TRUE(device.Open(0));
    }
    void SetUp() override { OpenWith(kNumberedDescriptor); }

    // Must stay declared before the device: members are built in this order and destroyed in
    // reverse, so the backend exists for the device's whole life.
    FakeHidBackend backend;
    CHidDevice device{backend};
};

// A device is listed only if it opens for writing and for reading and has an id. Ids are
// lowercased, and text before "vid_" is cut: "x_vid_1234&pid_5678&rev_0100" loses its "x_", while
// an id without "vid_" is kept whole. Of six devices, 1, 2 and 4 drop out, and the three lists
// stay in step.
TEST(HidDeviceList, ListsDevicesThatOpenBothWaysUnderTheirIds) {
    FakeHidBackend backend;
    backend.AddDevice(MakeDevice("/dev/hidraw0", "VID_04D8&PID_003F&REV_0002"));
    auto neverOpens = MakeDevice("/dev/hidraw1");
    neverOpens.opensBeforeFailing = 0;
    backend.AddDevice(neverOpens);
    auto opensOnce = MakeDevice("/dev/hidraw2");  // writing opens, reading does not
    opensOnce.opensBeforeFailing = 1;
    backend.AddDevice(opensOnce);
    backend.AddDevice(MakeDevice("/dev/hidraw3", "HID\\Odd_Device"));
    backend.AddDevice(MakeDevice("/dev/hidraw4", ""));  // no hardware id
    backend.AddDevice(MakeDevice("/dev/hidraw5", "x_vid_1234&pid_5678&rev_0100"));

    CHidDevice device(backend);
    const Lists lists = EnumerateInto(device);
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"vid_04d8&pid_003f&rev_0002", "hid\\odd_device",
                                                   "vid_1234&pid_5678&rev_0100"}));
    EXPECT_EQ(lists.products, (std::vector<std::string>{"Board /dev/hidraw0", "Board /dev/hidraw3", "Board /dev/hidraw5"}));
    EXPECT_EQ(lists.manufacturers, (std::vector<std::string>{"Maker", "Maker", "Maker"}));
    EXPECT_EQ(backend.OpenHandleCount(), 0) << "the listing closes every handle it opened";
    EXPECT_FALSE(device.IsOpen());
}

TEST(HidDeviceList, OpenTakesTheListedPathAndRefusesPlacesPastTheList) {
    FakeHidBackend backend;
    backend.AddDevice(MakeDevice("/dev/hidraw0"));
    backend.AddDevice(MakeDevice("/dev/hidraw1"));
    CHidDevice device(backend);
    EXPECT_FALSE(device.Open(0)) << "nothing listed yet";
    EnumerateInto(device);
    EXPECT_FALSE(device.Open(2));
    EXPECT_FALSE(device.Open(-1));
    EXPECT_FALSE(device.IsOpen());

    // A device plugged in after the listing does not shift what a place opens.
    backend.InsertDeviceFirst(MakeDevice("/dev/hidraw9"));
    ASSERT_TRUE(device.Open(1));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(backend.OpenedPaths().back(), "/dev/hidraw1");
    // An open device holds two handles, one for writing and one for reading.
    EXPECT_EQ(backend.OpenHandleCount(), 2);
    // Listing again while open keeps the open device's handles.
    EXPECT_EQ(EnumerateInto(device).ids.size(), 3u);
    EXPECT_EQ(backend.OpenHandleCount(), 2);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(backend.OpenHandleCount(), 0);
    device.Close();
}

TEST(HidDeviceList, ADeviceThatNoLongerOpensLeavesTheObjectClosed) {
    FakeHidBackend backend;
    auto device1 = MakeDevice("/dev/hidraw0");
    // With a budget of three, Open gets its writing handle and fails on the reading one. The
    // handle already obtained must be given back, hence the count of 0 below.
    device1.opensBeforeFailing = 3;  // the listing's two opens, then only the writing one
    backend.AddDevice(device1);
    CHidDevice device(backend);
    EnumerateInto(device);
    EXPECT_FALSE(device.Open(0));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(backend.OpenHandleCount(), 0);
}

// A null descriptor stands for one that cannot be read; the loop hands the backend an empty one in
// its place.
struct ReadCase {
    const char* name;
    const std::vector<std::uint8_t>* descriptor;
    std::vector<std::uint8_t> read;  // as the device gives it
    std::string text;
};

TEST(HidDeviceReports, ReadsBecomeTheTextOfTheBytesAfterTheReportId) {
    std::vector<std::uint8_t> full(65);
    std::string fullText;
    // The bytes are 0, 10, 2, 3 and so on up to 64. The text skips the first, giving "0A0203"
    // through "40", 128 characters. The unnumbered case drops that same byte from the input, so
    // both must produce the same text.
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(i == 1 ? 10 : i);
    for (std::size_t i = 1; i < full.size(); ++i) fullText += HidBytesToHexText(&full[i], 1);
    std::vector<std::uint8_t> unnumbered(full.begin() + 1, full.end());
    const ReadCase cases[] = {
        {"65-byte numbered report", &kNumberedDescriptor, full, fullText},
        {"9-byte numbered read", &kNumberedDescriptor, {0x00, 1, 2, 3, 4, 5, 6, 7, 0xAB}, "01020304050607AB"},
        {"64 unnumbered bytes, 0 put before", &kUnnumberedDescriptor, unnumbered, fullText},
        {"3 unnumbered bytes", &kUnnumberedDescriptor, {0x0A, 0x0B, 0x0C}, "0A0B0C"},
        {"unreadable descriptor: unnumbered", nullptr, {0x01, 0x02}, "0102"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidBackend backend;
        static const std::vector<std::uint8_t> kNone;
        backend.AddDevice(MakeDevice("/dev/hidraw0", "vid_1&pid_2", c.descriptor ? *c.descriptor : kNone));
        CHidDevice device(backend);
        EnumerateInto(device);
        ASSERT_TRUE(device.Open(0));
        backend.ScriptRead(c.read);
        // Each case has its own device, whose last report starts empty, so the first text to
        // appear belongs to this read.
        ASSERT_TRUE(WaitUntil([&] { return !device.GetLastReport().empty(); }));
        EXPECT_EQ(device.GetLastReport(), c.text);
        EXPECT_EQ(device.GetLastReport().size(), c.text.size());
    }
}

TEST_F(OpenHid, QueuedCommandsGoOutOnePerPassEachAfterTheReplyToThePrevious) {
    backend.ReplyToEveryWrite({0x00, 0x42});
    device.QueueCommand("0102");
    device.QueueCommand("");  // taken and dropped
    device.QueueCommand("0304");
    // Four entries are two writes and two reads. The empty command leaves no entry, and "W0304"
    // may only come after the "R" that answers "W0102".
    ASSERT_TRUE(backend.WaitForLog([](const std::vector<std::string>& log) { return log.size() >= 4; }));
    EXPECT_EQ(backend.Log(), (std::vector<std::string>{"W0102", "R", "W0304", "R"}));
    EXPECT_EQ(device.GetQueuedCommandCount(), 0u);
    EXPECT_EQ(device.GetLastReport(), "42");
    const int passes = device.GetCycleCount();
    EXPECT_TRUE(WaitUntil([&] { return device.GetCycleCount() > passes; })) << "time-outs count as passes";
}

TEST_F(OpenHid, QueuedCommandsWaitForTheAwaitedReplyInsteadOfVanishing) {
    ASSERT_TRUE(device.WriteReport("AA"));
    EXPECT_FALSE(device.WriteReport("BB")) << "a second write before the reply is refused";
    device.QueueCommand("CC");
    const int passes = device.GetCycleCount();
    // Several passes go by without a reply, so the thread has had its chance to send or drop CC;
    // it must still be queued.
    ASSERT_TRUE(WaitUntil([&] { return device.GetCycleCount() >= passes + 3; }));
    EXPECT_EQ(device.GetQueuedCommandCount(), 1u);
    backend.ScriptRead({0x00, 0x01});  // the reply to AA
    ASSERT_TRUE(backend.WaitForLog([](const std::vector<std::string>& log) { return log.size() >= 3; }));
    EXPECT_EQ(backend.Log(), (std::vector<std::string>{"WAA", "R", "WCC"}));
    const auto writes = backend.Writes();
    ASSERT_EQ(writes.size(), 2u);
    // A one-byte command still goes out as a full-size report: the id 0 first, then the command's
    // bytes.
    EXPECT_EQ(writes[0].size(), kHidReportSize);
    EXPECT_EQ(writes[0][0], 0);
    EXPECT_EQ(writes[0][1], 0xAA);
}

TEST_F(OpenHid, AFailedWriteHoldsNoLaterWriteBack) {
    backend.FailWrites(true);
    EXPECT_FALSE(device.WriteReport("01"));
    // If a failed write left the device awaiting a reply, none would come and the next write would
    // be refused.
    EXPECT_FALSE(device.IsAwaitingReply());
    backend.FailWrites(false);
    EXPECT_TRUE(device.WriteReport("02"));
}

TEST(HidDeviceQueue, RemoveQueuedCommandsTakesEveryTextContainingIt) {
    FakeHidBackend backend;
    CHidDevice device(backend);
    // The device is never opened here, so nothing takes commands from the queue and the counts can
    // be checked directly. "0102", "0301" and "01" contain "01" and go; "02" then takes "0203" and
    // leaves "0330".
    for (const char* text : {"0102", "0301", "0203", "01", "0330"}) device.QueueCommand(text);
    device.RemoveQueuedCommands("01");
    EXPECT_EQ(device.GetQueuedCommandCount(), 2u);  // "0203" and "0330" stay
    device.RemoveQueuedCommands("02");
    EXPECT_EQ(device.GetQueuedCommandCount(), 1u);
    EXPECT_FALSE(device.WriteReport("01")) << "closed";
}

TEST_F(OpenHid, AReadFailureIsClosedByCloseIfFailedWhichForgetsEverything) {
    backend.ScriptRead({0x00, 0x11});
    ASSERT_TRUE(WaitUntil([&] { return device.GetLastReport() == "11"; }));
    device.CloseIfFailed();
    EXPECT_TRUE(device.IsOpen()) << "nothing failed yet";
    // Sets up state for the close to clear: a reply is awaited, and "02" stays queued behind it
    // when the read fails.
    ASSERT_TRUE(device.WriteReport("01"));
    device.QueueCommand("02");
    backend.ScriptReadFailure();
    ASSERT_TRUE(WaitUntil([&] { return device.HasReadFailed(); }));
    EXPECT_TRUE(device.IsOpen()) << "the owner's poll closes it";
    device.CloseIfFailed();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.HasReadFailed());
    EXPECT_FALSE(device.IsAwaitingReply());
    EXPECT_EQ(device.GetLastReport(), "");
    EXPECT_EQ(device.GetQueuedCommandCount(), 0u);
    EXPECT_EQ(backend.OpenHandleCount(), 0);
}

TEST_F(OpenHid, AWriteAfterAFailedReadClosesTheDeviceAndIsRefused) {
    backend.ScriptReadFailure();
    ASSERT_TRUE(WaitUntil([&] { return device.HasReadFailed(); }));
    // The write notices the earlier read failure, closes the device itself and sends nothing to
    // the backend.
    EXPECT_FALSE(device.WriteReport("01"));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(backend.Writes().empty());
}

TEST_F(OpenHid, CloseWithTheThreadWaitingInAReadReturnsWithinTheBound) {
    const int passes = device.GetCycleCount();
    // A finished pass shows that the thread is running, so Close has a live thread to stop.
    ASSERT_TRUE(WaitUntil([&] { return device.GetCycleCount() > passes; }));
    const auto start = std::chrono::steady_clock::now();
    device.Close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(200));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(backend.OpenHandleCount(), 0);
    // And it opens again.
    ASSERT_TRUE(device.Open(0));
    backend.ScriptRead({0x00, 0x07});
    EXPECT_TRUE(WaitUntil([&] { return device.GetLastReport() == "07"; }));
}

TEST_F(OpenHid, TheOwnerAndTheIoThreadNeverWriteAtOnce) {
    backend.ReplyToEveryWrite({0x00, 0x55});
    // Slow writes widen the window in which the owner's write and the thread's queued one could
    // overlap.
    backend.LingerInWrites(std::chrono::microseconds(200));
    int accepted = 0;
    int passes = 0;
    for (int i = 0; i < 2000; ++i) {
        if (device.WriteReport("01")) ++accepted;
        device.QueueCommand("02");
        if (i % 10 == 0) device.RemoveQueuedCommands("02");
        const std::string report = device.GetLastReport();
        // The text is empty before the first reply and "55" after it; anything else would be a
        // torn read.
        ASSERT_TRUE(report.empty() || report == "55") << report;
        const int now = device.GetCycleCount();
        ASSERT_GE(now, passes);
        passes = now;
    }
    EXPECT_GT(accepted, 0);
    // Closing first ends the thread's writing, so the overlap check covers the whole run.
    device.Close();
    EXPECT_FALSE(backend.WritesOverlapped());
    EXPECT_EQ(backend.OpenHandleCount(), 0);
}

TEST_F(OpenHid, OpeningAnOpenDeviceClosesItFirst) {
    ASSERT_TRUE(device.WriteReport("01"));
    device.QueueCommand("02");
    ASSERT_TRUE(device.Open(0));
    EXPECT_FALSE(device.IsAwaitingReply());
    EXPECT_EQ(device.GetQueuedCommandCount(), 0u);
    EXPECT_EQ(backend.OpenHandleCount(), 2) << "one device's two handles, not four";
}

TEST(HidapiBackendTest, WithTheLibraryMissingNothingIsListedAndItIsSaidOnce) {
    HidapiBackend backend("libhidapi-no-such-library.so.0");
    CHidDevice device(backend);
    EXPECT_TRUE(EnumerateInto(device).ids.empty());
    EXPECT_FALSE(device.Open(0));
    EXPECT_EQ(backend.Open("/dev/hidraw0"), nullptr);
    // Three uses have failed by now, yet there is one message; taking it empties it.
    const std::string message = device.TakeUnavailableMessage();
    EXPECT_NE(message.find("libhidapi-no-such-library.so.0"), std::string::npos) << message;
    EXPECT_EQ(device.TakeUnavailableMessage(), "");
}

TEST(HidapiBackendTest, TheRealLibraryListsWithoutError) {
    HidapiBackend backend;
    if (!backend.IsAvailable())
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("libhidapi-hidraw0 (scripts/setup installs it)");
    const std::vector<HidDeviceInfo> devices = backend.Enumerate();
    bool anyNode = false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev"))
        anyNode = anyNode || entry.path().filename().string().rfind("hidraw", 0) == 0;
    // Checked in one direction only: without a node the list must be empty, but with one the
    // number listed depends on the machine.
    if (!anyNode) {
        EXPECT_TRUE(devices.empty()) << "no hidraw node, yet " << devices.size() << " listed";
    }
    for (const HidDeviceInfo& info : devices) EXPECT_FALSE(info.path.empty());
    EXPECT_EQ(backend.TakeUnavailableMessage(), "");
    EXPECT_TRUE(backend.ReadReportDescriptor("/no/such/hidraw").empty());
    EXPECT_TRUE(backend.ReadReportDescriptor("/dev/null").empty()) << "not a hidraw node";
}

}  // namespace
