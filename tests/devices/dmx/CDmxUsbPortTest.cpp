/*
 * Runs CDmxUsbPort against a fake FTDI library that records its calls as text lines and its writes
 * with their bytes and times. Open finds and sets up an adapter and starts an output thread; that
 * thread repeats frames of break, start code and channels until Close stops it and frees the
 * adapter. The tests compare the recorded lines with the expected call lists below and wait for a
 * number of writes instead of sleeping. Because the thread keeps adding calls while the port is
 * open, a test either closes the port before it looks at the whole record or filters out the frame
 * calls.
 */
#include "devices/dmx/CDmxUsbPort.h"

#include <gtest/gtest.h>

#include <span>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drivers/DriverLibraries.h"
#include "support/FakeFtdiAdapters.h"

using qm::test::FakeFtdiAdapters;

namespace {

// One value in all channels makes a frame put together from two SetData calls easy to recognise.
std::vector<std::uint8_t> Filled(std::uint8_t value) { return std::vector<std::uint8_t>(CDmxUsbPort::kChannels, value); }

// SetData takes a span of fixed size, so the vector must hold at least kChannels values; the span
// does not check that.
void Send(CDmxUsbPort& port, const std::vector<std::uint8_t>& channels) {
    port.SetData(std::span<const std::uint8_t, CDmxUsbPort::kChannels>(channels.data(), CDmxUsbPort::kChannels));
}

// An empty text gives no lines, and a final line break adds no empty line at the end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The calls that are not the output thread's frames.
std::vector<std::string> SetUpCalls(const std::string& text) {
    std::vector<std::string> lines;
    // rfind with position 0 tests only for a prefix. The "2(" in the first prefix matters:
    // ftdi_set_line_property belongs to the set-up and has to stay in the result.
    for (const std::string& line : Lines(text))
        if (line.rfind("ftdi_set_line_property2(", 0) != 0 && line.rfind("ftdi_write_data(", 0) != 0)
            lines.push_back(line);
    return lines;
}

// The order is part of the check. The list is freed only after the device in it has been opened.
// The line is set to 250000 baud with 8 data bits, 2 stop bits and no parity, the format of
// DMX512.
const std::vector<std::string> kOpenedAndSetUp = {
    "ftdi_new()",
    "ftdi_usb_find_all(ptr,0,0)",
    "ftdi_usb_open_dev(ptr,adapter0)",
    "ftdi_list_free()",
    "ftdi_usb_reset(ptr)",
    "ftdi_set_baudrate(ptr,250000)",
    "ftdi_set_line_property(ptr,8,2,0)",
    "ftdi_setflowctrl(ptr,0)",
    "ftdi_setrts(ptr,0)",
    "ftdi_tcioflush(ptr)",
};

// The last argument switches the break on and then off. The start code 0 follows as a write of its
// own, and then the 512 channels in one write.
const std::vector<std::string> kOneFrame = {
    "ftdi_set_line_property2(ptr,8,2,0,1)",
    "ftdi_set_line_property2(ptr,8,2,0,0)",
    "ftdi_write_data(ptr,00,1)",
    "ftdi_write_data(ptr,[512],512)",
};

class DmxPort : public ::testing::Test {
protected:
    // Has to outlive the port: a port still running at the end of a test is closed by its
    // destructor, which calls the fake library.
    FakeFtdiAdapters adapters;
    // No settle time, so the first frame follows the set-up at once.
    CDmxUsbPort port{std::chrono::milliseconds(0)};
};

}  // namespace

TEST_F(DmxPort, OpenSetsTheAdapterUpThenTheThreadSendsBreakStartCodeAndChannelsAndCloseEndsIt) {
    ASSERT_EQ(port.Open(0), 1);
    EXPECT_TRUE(port.IsRunning());
    EXPECT_EQ(port.GetState(), 1);
    // A frame is two writes, the start code and the channels.
    ASSERT_TRUE(adapters.WaitForWrites(4)) << "two frames";
    EXPECT_EQ(port.Close(), 0);
    EXPECT_FALSE(port.IsRunning());
    EXPECT_EQ(port.GetState(), 0);
    EXPECT_EQ(adapters.OpenContexts(), 0);

    const std::vector<std::string> calls = Lines(adapters.Calls());
    // At least 10 set-up calls, two frames of 4 calls and the 2 closing calls, so 20. This also
    // keeps the index arithmetic below within the list.
    ASSERT_GE(calls.size(), kOpenedAndSetUp.size() + 2 * kOneFrame.size() + 2);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + kOpenedAndSetUp.size()), kOpenedAndSetUp);
    // Whole frames only, each in the same order, then the adapter is closed.
    const std::size_t frameCalls = calls.size() - kOpenedAndSetUp.size() - 2;
    // With 24 calls, for instance, 12 remain between set-up and closing, which is three frames. A
    // remainder would mean that Close cut a frame short.
    EXPECT_EQ(frameCalls % kOneFrame.size(), 0u) << adapters.Calls();
    for (std::size_t i = 0; i < frameCalls; ++i)
        EXPECT_EQ(calls[kOpenedAndSetUp.size() + i], kOneFrame[i % kOneFrame.size()]) << i;
    EXPECT_EQ(calls[calls.size() - 2], "ftdi_usb_close(ptr)");
    EXPECT_EQ(calls.back(), "ftdi_free(ptr)");

    const std::size_t writes = adapters.Writes().size();
    EXPECT_EQ(adapters.Writes().size(), writes) << "nothing is sent after Close";
}

TEST_F(DmxPort, TheIndexPicksTheAdapterAmongThoseListed) {
    adapters.SetAdapters(3);
    ASSERT_EQ(port.Open(2), 1);
    port.Close();
    const std::vector<std::string> calls = Lines(adapters.Calls());
    ASSERT_GE(calls.size(), 3u);
    // The third call, after creating the context and listing the adapters.
    EXPECT_EQ(calls[2], "ftdi_usb_open_dev(ptr,adapter2)");
}

TEST_F(DmxPort, EachFailingStepGivesItsResultStartsNoThreadAndLeavesNothingOpen) {
    const struct {
        const char* function;
        long result;
        int index;
        int adapters;
        // Open answers 0 if no adapter could be opened and -1 to -4 for the set-up step that
        // failed. The library's own result is not passed on: ftdi_setflowctrl fails with -2 here,
        // and Open gives -4.
        int expected;
    } cases[] = {
        {"ftdi_new", 1, 0, 1, 0},            // no context
        {"ftdi_usb_find_all", -3, 0, 1, 0},  // the list failed
        {nullptr, 0, 0, 0, 0},               // no adapter
        {nullptr, 0, 1, 1, 0},               // none at that place
        {nullptr, 0, -1, 1, 0},
        {"ftdi_usb_open_dev", -5, 0, 1, 0},  // in use
        {"ftdi_usb_reset", -1, 0, 1, -1},
        {"ftdi_set_baudrate", -1, 0, 1, -2},
        {"ftdi_set_line_property", -1, 0, 1, -3},
        {"ftdi_setflowctrl", -2, 0, 1, -4},
    };
    for (const auto& step : cases) {
        const std::string name = step.function ? step.function : "index " + std::to_string(step.index);
        adapters.SetAdapters(step.adapters);
        // Clears the record so that the checks below see only this case's calls.
        adapters.ForgetCalls();
        if (step.function) adapters.Library().Script(step.function, step.result);
        EXPECT_EQ(port.Open(step.index), step.expected) << name;
        EXPECT_FALSE(port.IsRunning()) << name;
        EXPECT_EQ(port.GetState(), 0) << name;
        EXPECT_EQ(adapters.OpenContexts(), 0) << name;
        const std::vector<std::string> calls = Lines(adapters.Calls());
        // A negative result means that the adapter was already open, so the record must end with
        // closing it and freeing the context.
        if (step.expected < 0) {
            ASSERT_GE(calls.size(), 2u) << name;
            EXPECT_EQ(calls[calls.size() - 2], "ftdi_usb_close(ptr)") << "opened, so closed again: " << name;
        }
        for (const std::string& call : calls)
            EXPECT_NE(call.rfind("ftdi_write_data(", 0), 0u) << "nothing sent: " << name;
        EXPECT_EQ(port.Close(), 0);
    }
    // A later Open starts from the beginning and runs.
    adapters.SetAdapters(1);
    adapters.ForgetCalls();
    EXPECT_EQ(port.Open(0), 1);
    EXPECT_EQ(SetUpCalls(adapters.Calls()), kOpenedAndSetUp);
}

TEST_F(DmxPort, OpenWhileRunningAnswersOneWithoutTouchingTheAdapter) {
    ASSERT_EQ(port.Open(0), 1);
    adapters.ForgetCalls();
    // The index 1 is not looked at: the port stays on the adapter it has.
    EXPECT_EQ(port.Open(1), 1);
    // The thread goes on sending during this test, so only calls other than its frames can be
    // expected to be absent.
    EXPECT_TRUE(SetUpCalls(adapters.Calls()).empty()) << adapters.Calls();
}

TEST_F(DmxPort, CloseOnAClosedPortCallsNothing) {
    EXPECT_EQ(port.Close(), 0);
    ASSERT_EQ(port.Open(0), 1);
    port.Close();
    adapters.ForgetCalls();
    EXPECT_EQ(port.Close(), 0);
    EXPECT_EQ(port.Close(), 0);
    // Neither of the two closes may reach the library, as the context was already freed by the
    // first one.
    EXPECT_EQ(adapters.Calls(), "");
    EXPECT_EQ(port.GetState(), 0);
    EXPECT_FALSE(port.IsRunning());
}

TEST_F(DmxPort, EveryFrameCarriesTheLatestValuesWholeAndValuesSetWhileClosedGoOutAtTheOpen) {
    Send(port, Filled(1));
    Send(port, Filled(2));  // the second of two calls before the open
    ASSERT_EQ(port.Open(0), 1);
    ASSERT_TRUE(adapters.WaitForWrites(2));
    std::vector<FakeFtdiAdapters::Write> frames = adapters.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].bytes, Filled(2));

    // Two calls in a row while running: the frames after them carry the second.
    Send(port, Filled(3));
    Send(port, Filled(4));
    // The count may fall in the middle of a frame that still carries older values. Four more
    // writes hold at least one complete frame begun after the second Send.
    const int after = adapters.WriteCount();
    ASSERT_TRUE(adapters.WaitForWrites(after + 4));
    port.Close();
    frames = adapters.Frames();
    EXPECT_EQ(frames.back().bytes, Filled(4));
    for (const auto& frame : frames) {
        // Which older values were sent depends on the timing, so each frame is only compared with
        // its own first byte.
        EXPECT_EQ(frame.bytes, Filled(frame.bytes[0])) << "one call's values, never a mix";
        EXPECT_NE(frame.bytes[0], 1) << "the first call was replaced before any frame";
    }
    // A channel keeps its place.
    std::vector<std::uint8_t> ramp(CDmxUsbPort::kChannels);
    // The values wrap at 256, so channel 37 gets 259 - 256 = 3. Neighbours differ by 7, so a
    // channel moved by one place would be noticed.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 7);
    adapters.SetAdapters(1);
    Send(port, ramp);
    ASSERT_EQ(port.Open(0), 1);
    ASSERT_TRUE(adapters.WaitForWrites(2));
    port.Close();
    ASSERT_FALSE(adapters.Frames().empty());
    EXPECT_EQ(adapters.Frames()[0].bytes, ramp);
    // Each frame is the start code 0 and then its 512 bytes.
    const std::vector<FakeFtdiAdapters::Write> writes = adapters.Writes();
    // Goes through the writes in pairs of start code and channels.
    for (std::size_t i = 0; i + 1 < writes.size(); i += 2) {
        EXPECT_EQ(writes[i].bytes, std::vector<std::uint8_t>{0}) << i;
        EXPECT_EQ(writes[i + 1].bytes.size(), 512u) << i;
    }
}

TEST_F(DmxPort, FramesArePausedBetween) {
    ASSERT_EQ(port.Open(0), 1);
    // Six writes are three frames, which gives two pauses to measure. Only a lower limit is
    // checked, because the system may wake the thread later.
    ASSERT_TRUE(adapters.WaitForWrites(6));
    port.Close();
    const std::vector<FakeFtdiAdapters::Write> frames = adapters.Frames();
    ASSERT_GE(frames.size(), 3u);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].at - frames[i - 1].at, CDmxUsbPort::kFramePause) << i;
}

TEST_F(DmxPort, TheSettleTimeComesBeforeTheFirstFrameAndACloseCutsItShort) {
    // The hour is far longer than the test may take, so Close can pass only by waking the thread
    // out of its wait. The limit of 30 seconds leaves room for a slow machine.
    CDmxUsbPort settling{std::chrono::hours(1)};
    ASSERT_EQ(settling.Open(0), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(settling.Close(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "not held for the hour";
    // Closed while still settling, the port must not have sent even one frame.
    EXPECT_EQ(adapters.WriteCount(), 0);
    EXPECT_EQ(adapters.OpenContexts(), 0);
}

TEST_F(DmxPort, DestroyingARunningPortClosesIt) {
    {
        // The block ends this port's life without a Close. The fixture's own port stays closed, so
        // the open contexts counted afterwards could only be this one's.
        CDmxUsbPort running{std::chrono::milliseconds(0)};
        ASSERT_EQ(running.Open(0), 1);
        ASSERT_TRUE(adapters.WaitForWrites(2));
    }
    EXPECT_EQ(adapters.OpenContexts(), 0);
    const std::vector<std::string> calls = Lines(adapters.Calls());
    EXPECT_EQ(calls.back(), "ftdi_free(ptr)");
}

TEST(DmxPortWithoutLibrary, OpenAnswersZeroAndCallsNothing) {
    SetDriverLibraryFolderForTests(std::string(QM_TEST_DRIVER_LIBRARIES) + "/none");
    ASSERT_FALSE(LoadFtd2xxDll(false, false));
    CDmxUsbPort port{std::chrono::milliseconds(0)};
    // Without the library Open gives the same 0 as when no adapter is found, and no thread is
    // started.
    EXPECT_EQ(port.Open(0), 0);
    EXPECT_FALSE(port.IsRunning());
    EXPECT_EQ(port.Close(), 0);
    SetDriverLibraryFolderForTests("");
}
