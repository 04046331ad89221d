/*
 * Drives a serial port component through its numbered inputs and checks its outputs, its log and
 * the bytes on the line. Most tests run it against the slave of a pseudo-terminal, with the test
 * writing and reading the other end. Later ones swap in a scripted port system that can hold an
 * open or a write at a chosen moment. A test sets input values in the rig, fires a trigger, then
 * dispatches events until the expected result arrives, since connecting, receiving and writing
 * finish outside the trigger call. The last test runs a component without the rig, to destroy it
 * in the middle of an attempt.
 */
#include "components/io/devices/CInstComPortString.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <set>
#include <string>
#include <vector>

#include "support/FakeSerialPortSystem.h"
#include "support/NetworkComponentRig.h"
#include "support/SerialPty.h"

using namespace qm::test;

namespace {

// These positions index the rig's value tables and name the input to trigger. Storing a value does
// not tell the component: port, rate and data bits are picked up at the next connect, while the
// hex, logging and trailing-zero switches are followed by their own trigger or a new OnLoaded.
enum Input : WORD { kPortIn = 0, kBaudIn = 1, kStopBitsIn = 2, kParityIn = 3, kDataBitsIn = 4, kConnectIn = 5,
                    kCloseIn = 6, kTextIn = 7, kTerminatorIn = 8, kSendIn = 9, kHexIn = 10, kLoggingIn = 11,
                    kClearLogIn = 12, kNoZeroIn = 13, kListIn = 14, kClearQueueIn = 15 };
enum Output : WORD { kOpenOut = 0, kReceivedOut = 1, kWrittenOut = 2, kLogOut = 3, kPortsOut = 4,
                     kConnectingOut = 5, kPendingOut = 6 };

// The component wired in an engine (inputs named unlinked have no link), logging on, COM5 pinned to
// the slave of a pseudo-terminal pair and no present devices.
class SerialPortComponent : public ::testing::Test {
protected:
    // The pins text needs the slave's path, so pty has to be declared before pins: members are
    // built in declaration order, whatever the order written here.
    explicit SerialPortComponent(std::set<WORD> unlinked = {kBaudIn, kDataBitsIn, kNoZeroIn})
        : pins("COM5=" + pty.SlavePath()), rig(CInstComPortString::kTypeId, std::move(unlinked)) {
        rig.ints[kPortIn] = 5;
        // With -1 no byte ends a message, so each received byte is handed on by itself, although
        // the input is linked.
        rig.ints[kTerminatorIn] = -1;
        rig.bools[kLoggingIn] = true;
        // The value is read inside the push, because a later push would overwrite it. A test that
        // installs its own onTrigger stops the recording in flags.
        rig.sink->onTrigger = [this](TriggerId id, WORD index) {
            if (index == kOpenOut || index == kConnectingOut)
                flags.push_back(std::to_string(index) + (rig.component->R2L_GetBoolean(id, index) ? "+" : "-"));
        };
        // Loading makes the component take the inputs set above. Whatever it pushes meanwhile is
        // dropped, so tests count from zero.
        rig.component->OnLoaded();
        flags.clear();
        rig.sink->triggers.clear();
    }
    // Closes while all members still exist. The handler appends to flags, which is declared after
    // rig and so destroyed before it.
    ~SerialPortComponent() override { rig.component->Close(); }

    std::string Log() { return rig.Output(kLogOut); }
    // Dispatching is what delivers the result of the attempt. False means that the wait gave up or
    // that the attempt ended with output 0 off, so tests of a failure also check the log.
    bool Open() {
        rig.Trigger(kConnectIn);
        return rig.DispatchUntil([&] { return !rig.component->IsConnecting(); }) && rig.Flag(kOpenOut);
    }
    // Only queues the text; a worker does the writing. Callers must wait for output 2, the log or
    // the bytes on the other end before judging the result.
    void Send(const char* text, int length = -1) {
        rig.strings[kTextIn] = length < 0 ? CString(text) : CString(text, length);
        rig.Trigger(kSendIn);
    }
    // Keeps dispatching until the tail appears, so it suits lines logged late. The size test comes
    // first because the subtraction is unsigned and would wrap on a log shorter than the tail.
    bool LogEndsWith(const std::string& tail) {
        return rig.DispatchUntil([&] {
            const std::string log = Log();
            return log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0;
        });
    }
    // Line settings belong to the terminal and not to one descriptor, so the test's own slave
    // descriptor shows what the component set through its own. If the query fails, the zeroed
    // state is returned.
    termios Line() {
        termios state{};
        tcgetattr(pty.Slave(), &state);
        return state;
    }

    PtyPair pty;
    ScopedSerialDeviceFolder devices;
    ScopedSerialPins pins;
    NetworkComponentRig<CInstComPortString> rig;
    std::vector<std::string> flags;  // output 0 and 5 pushes with the value each carried
};

// The terminator input stays linked here, so a test chooses the ending byte by setting it before
// the port is opened.
class SerialPortWithTerminator : public SerialPortComponent {
protected:
    SerialPortWithTerminator() : SerialPortComponent({kBaudIn, kDataBitsIn, kNoZeroIn}) {}
};

// Without a link on the terminator input, the -1 stored by the base fixture plays no part and the
// component falls back to its own default.
class SerialPortByteMessages : public SerialPortComponent {
protected:
    SerialPortByteMessages() : SerialPortComponent({kBaudIn, kDataBitsIn, kNoZeroIn, kTerminatorIn}) {}
};

// With every input linked, the component's default rate and data bits no longer apply. Tests must
// set both before opening.
class SerialPortAllLinked : public SerialPortComponent {
protected:
    SerialPortAllLinked() : SerialPortComponent({}) {}
};

}  // namespace

TEST_F(SerialPortComponent, ConnectOpensTheSlaveAtTheDefaultRateAndLogs) {
    rig.Trigger(kConnectIn);
    // Nothing has been dispatched yet, so the attempt is still pending here even if the open
    // itself is already done.
    EXPECT_EQ(Log(), "Trying to connect to COM5\r\n");
    EXPECT_TRUE(rig.Flag(kConnectingOut));
    ASSERT_TRUE(rig.DispatchUntil([&] { return !rig.component->IsConnecting(); }));
    EXPECT_EQ(Log(), "Trying to connect to COM5\r\nCOM5:Open\r\n");
    EXPECT_TRUE(rig.Flag(kOpenOut));
    // The order matters: output 0 goes on before output 5 goes off, so a listener never sees a
    // successful attempt as neither connecting nor open.
    EXPECT_EQ(flags, (std::vector<std::string>{"5+", "0+", "5-"}));
    const termios line = Line();
    EXPECT_EQ(cfgetospeed(&line), B9600);
    EXPECT_EQ(line.c_cflag & CSIZE, CS8);
    EXPECT_FALSE(line.c_cflag & CSTOPB);
}

TEST_F(SerialPortComponent, TheBoardsEmbeddedPortRunsAt115200) {
    // Must come before the open. It counts only because the rate input is unlinked in this
    // fixture.
    rig.component->SetDefaultBaudRate(115200);
    ASSERT_TRUE(Open()) << Log();
    const termios line = Line();
    EXPECT_EQ(cfgetospeed(&line), B115200);
}

TEST_F(SerialPortAllLinked, LinkedInputsSetRateStopBitsAndDataBits) {
    struct Case {
        std::int32_t stopCode;
        bool twoStopBits;
    };
    // The pseudo-terminal keeps rate and stop bits (it always reports 8 data bits and no parity,
    // whose flags are checked on the port layer).
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        rig.ints[kBaudIn] = 19200;
        rig.ints[kStopBitsIn] = c.stopCode;
        rig.ints[kDataBitsIn] = 8;
        ASSERT_TRUE(Open()) << Log();
        const termios line = Line();
        EXPECT_EQ(cfgetospeed(&line), B19200);
        EXPECT_EQ(bool(line.c_cflag & CSTOPB), c.twoStopBits) << c.stopCode;
        // The port must be closed before the next round, as connecting again while it is open is
        // refused and would keep the old settings.
        rig.Trigger(kCloseIn);
    }
    // termios offers character sizes from 5 to 8 bits only, so 9 makes the configuration fail
    // after the device was opened.
    rig.ints[kDataBitsIn] = 9;
    EXPECT_FALSE(Open());
    EXPECT_TRUE(LogEndsWith("Failed to set configuration for port\r\n")) << Log();
}

TEST_F(SerialPortWithTerminator, BytesUpToTheTerminatorAreOneMessage) {
    rig.ints[kTerminatorIn] = 13;
    ASSERT_TRUE(Open()) << Log();
    // The terminator is neither handed on nor counted: three bytes arrive, and the message and the
    // log speak of two.
    pty.Write("AB\r");
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.SendsOn(kReceivedOut) == 1; }));
    EXPECT_EQ(rig.Output(kReceivedOut), "AB");
    EXPECT_TRUE(LogEndsWith("COM5:Open\r\nReceived 2 bytes : \"AB\"\r\n")) << Log();
    // A terminator at once gives an empty message.
    pty.Write("\r");
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.SendsOn(kReceivedOut) == 2; }));
    EXPECT_EQ(rig.Output(kReceivedOut), "");
}

TEST_F(SerialPortWithTerminator, AMessageThatNeverEndsIsHandedOnAt65536Bytes) {
    rig.ints[kTerminatorIn] = 13;
    rig.bools[kLoggingIn] = false;
    rig.Trigger(kLoggingIn);
    ASSERT_TRUE(Open());
    pty.Write(std::string(70000, 'x') + "yz\r");
    std::vector<std::size_t> lengths;
    // Each message replaces the one before on the output, so lengths are taken during the push. Of
    // 70003 bytes sent, the first 65536 form one message; the remaining 4464 and "yz" make 4466,
    // and the terminator is dropped.
    rig.sink->onTrigger = [&](TriggerId, WORD index) {
        if (index == kReceivedOut) lengths.push_back(rig.Output(kReceivedOut).size());
    };
    ASSERT_TRUE(rig.DispatchUntil([&] { return lengths.size() == 2; }));
    EXPECT_EQ(lengths, (std::vector<std::size_t>{65536, 70000 - 65536 + 2}));
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of characters.
    EXPECT_TRUE(rig.Output(kReceivedOut) == std::string(70000 - 65536, 'x') + "yz");
}

TEST_F(SerialPortByteMessages, WithoutATerminatorEveryByteIsAMessage) {
    ASSERT_TRUE(Open()) << Log();
    std::vector<std::string> messages;
    rig.sink->onTrigger = [&](TriggerId, WORD index) {
        if (index == kReceivedOut) messages.push_back(rig.Output(kReceivedOut));
    };
    // The explicit length keeps the zero byte in the string. Carriage return and zero are ordinary
    // data here, each a message of its own.
    pty.Write(std::string("A\rB\0", 4));
    ASSERT_TRUE(rig.DispatchUntil([&] { return messages.size() == 4; }));
    EXPECT_EQ(messages, (std::vector<std::string>{"A", "\r", "B", std::string(1, '\0')}));
    EXPECT_TRUE(LogEndsWith("Received 1 byte : \"B\"\r\nReceived 1 byte : \"" + std::string(1, '\0') + "\"\r\n"));
}

TEST_F(SerialPortByteMessages, HexModeShowsEachByteAsTwoDigits) {
    rig.bools[kHexIn] = true;
    rig.Trigger(kHexIn);
    ASSERT_TRUE(Open()) << Log();
    pty.Write("\x0a");
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.SendsOn(kReceivedOut) == 1; }));
    EXPECT_EQ(rig.Output(kReceivedOut), "0A");
    EXPECT_TRUE(LogEndsWith("Received 1 byte of hex : \"0A\"\r\n")) << Log();
}

TEST_F(SerialPortWithTerminator, HexMessagesCountTheirBytes) {
    // 0xFF is matched as the unsigned value 255. A byte read as signed char would be -1 and never
    // end the message.
    rig.ints[kTerminatorIn] = 0xFF;
    rig.bools[kHexIn] = true;
    rig.Trigger(kHexIn);
    ASSERT_TRUE(Open()) << Log();
    pty.Write("\x01\xab\x0d\xff");
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.SendsOn(kReceivedOut) == 1; }));
    EXPECT_EQ(rig.Output(kReceivedOut), "01AB0D");
    // The count is of received bytes, 3, not of the 6 digits shown.
    EXPECT_TRUE(LogEndsWith("Received 3 bytes of hex : \"01AB0D\"\r\n")) << Log();
}

TEST_F(SerialPortComponent, TextIsSentWithItsZeroByteUnlessToldNot) {
    ASSERT_TRUE(Open()) << Log();
    Send("hi");
    // Three bytes go out for a text of two, while the log counts only the text.
    EXPECT_EQ(pty.Read(3), std::string("hi\0", 3));
    EXPECT_TRUE(LogEndsWith("Sent 2 bytes : \"hi\"\r\n")) << Log();
    EXPECT_TRUE(rig.DispatchUntil([&] { return rig.SendsOn(kWrittenOut) == 1; }));
}

TEST_F(SerialPortAllLinked, NoTrailingZeroSendsTheTextAlone) {
    // Rate and data bits are linked in this fixture, so they need usable values even though the
    // test is about the trailing zero.
    rig.ints[kBaudIn] = 9600;
    rig.ints[kDataBitsIn] = 8;
    rig.bools[kNoZeroIn] = true;
    rig.Trigger(kNoZeroIn);
    ASSERT_TRUE(Open()) << Log();
    Send("hi");
    Send("!");
    EXPECT_EQ(pty.Read(3), "hi!");
    EXPECT_TRUE(LogEndsWith("Sent 2 bytes : \"hi\"\r\nSent 1 bytes : \"!\"\r\n")) << Log();
    // A zero sent after the last text would turn up in this short extra read.
    EXPECT_EQ(pty.Read(1, std::chrono::milliseconds(50)), "");
}

TEST_F(SerialPortComponent, HexTextIsSentAsBytes) {
    rig.bools[kHexIn] = true;
    rig.Trigger(kHexIn);
    ASSERT_TRUE(Open()) << Log();
    Send("0a1B");
    EXPECT_EQ(pty.Read(2), "\x0a\x1b");
    EXPECT_TRUE(LogEndsWith("Sent 2 bytes of hex : \"0a1B\"\r\n")) << Log();
    // A pair reads as its leading hexadecimal digits (none: 0); a last single digit is left out.
    Send("1G G1 0");
    // Pairs are cut every two characters, spaces included: "1G" gives 1, " G" gives 0, "1 " gives
    // 1, and the last "0" has no partner. That the read starts with 01 also shows that no zero
    // byte followed the earlier hex message.
    EXPECT_EQ(pty.Read(3), std::string("\x01\x00\x01", 3));
    EXPECT_TRUE(LogEndsWith("Sent 3 bytes of hex : \"1G G1 0\"\r\n")) << Log();
}

TEST_F(SerialPortComponent, TheLogSaysWhatWasRefused) {
    rig.Trigger(kCloseIn);
    Send("x");
    // A refused text is dropped, not kept for a later connection.
    EXPECT_EQ(rig.component->R2L_GetInt(0, kPendingOut), 0);
    EXPECT_EQ(Log(), "Trying to close but No COM port open\r\nCannot send data as port is not open\r\n");
    rig.component->ClearLog();

    ASSERT_TRUE(Open());
    rig.Trigger(kConnectIn);
    // The port number is read at each connect, so changing it leaves the open port alone until the
    // trigger, which is then refused.
    rig.ints[kPortIn] = 6;
    rig.Trigger(kConnectIn);
    EXPECT_EQ(Log(), "Trying to connect to COM5\r\nCOM5:Open\r\nCOM5 already open\r\nClose COM5 before opening COM6\r\n");
    rig.component->ClearLog();

    rig.Trigger(kCloseIn);
    // Checked without dispatching: the close has finished when the trigger returns.
    EXPECT_EQ(Log(), "Trying to close COM5\r\nCOM5:Closed\r\n");
    EXPECT_FALSE(rig.Flag(kOpenOut));
    rig.component->ClearLog();

    // No pin or device exists for this number, so the open itself fails.
    rig.ints[kPortIn] = 9;
    EXPECT_FALSE(Open());
    EXPECT_EQ(Log(), "Trying to connect to COM9\r\nConnect Failed on COM9\r\n");
}

TEST_F(SerialPortComponent, APortHeldByAnotherProgramFailsToConnect) {
    // A second open in the same process stands in for the other program. TIOCEXCL does not stop
    // privileged processes, hence the file lock too. Exclusive mode sticks to the terminal while
    // the fixture's descriptor keeps it open, so it is lifted explicitly before the close.
    const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ::ioctl(other, TIOCEXCL);
    ::flock(other, LOCK_EX);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Log(), "Trying to connect to COM5\r\nConnect Failed on COM5\r\n");
    ::ioctl(other, TIOCNXCL);
    ::close(other);
}

TEST_F(SerialPortComponent, AHangUpLeavesTheWorkerWaitingAndTheCloseEndsIt) {
    ASSERT_TRUE(Open());
    // Losing the other end does not close the port. The write fails and is logged, and the later
    // close still runs as for a working port.
    pty.CloseMaster();
    Send("lost");
    EXPECT_TRUE(LogEndsWith("Sending data failed\r\n")) << Log();
    rig.component->ClearLog();
    rig.Trigger(kCloseIn);
    EXPECT_EQ(Log(), "Trying to close COM5\r\nCOM5:Closed\r\n");
}

TEST_F(SerialPortComponent, WithLoggingOffNothingIsLogged) {
    rig.bools[kLoggingIn] = false;
    // Loading again makes the component read the logging switch. The refused send at the end
    // checks that error lines are held back as well.
    rig.component->OnLoaded();
    rig.sink->triggers.clear();
    ASSERT_TRUE(Open());
    Send("hi");
    EXPECT_EQ(pty.Read(3), std::string("hi\0", 3));
    pty.Write("A");
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.SendsOn(kReceivedOut) == 1 && rig.SendsOn(kWrittenOut) == 1; }));
    rig.Trigger(kCloseIn);
    Send("x");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(rig.SendsOn(kLogOut), 0);
}

TEST_F(SerialPortComponent, EveryPullOfThePortListListsAgain) {
    // With no devices present, the list holds just the pinned ports. Changing the pins shows up at
    // the next pull without a trigger; the list input pushes the output once.
    std::vector<std::int32_t>* list = rig.component->R2L_GetIntArray(0, kPortsOut);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<std::int32_t>{5}));
    pins.Set("COM5=" + pty.SlavePath() + "\nCOM8=/dev/null");
    EXPECT_EQ(*rig.component->R2L_GetIntArray(0, kPortsOut), (std::vector<std::int32_t>{5, 8}));
    const int before = rig.SendsOn(kPortsOut);
    rig.Trigger(kListIn);
    EXPECT_EQ(rig.SendsOn(kPortsOut), before + 1);
}

// --- On the scripted system: held opens, refused settings, held writes.

namespace {

class SerialPortOnFakeSystem : public SerialPortComponent {
protected:
    // Swapped in after the base constructor has loaded the component, and before any test
    // connects.
    SerialPortOnFakeSystem() { rig.component->SetPortSystem(&system); }
    ~SerialPortOnFakeSystem() override {
        // A test that stops early on a failed ASSERT may leave an open or write on hold, and the
        // worker would stay blocked in it.
        system.ReleaseOpens();
        system.ReleaseWrites();
    }

    FakeSerialPortSystem system;
};

}  // namespace

TEST_F(SerialPortOnFakeSystem, ACloseDuringTheAttemptIgnoresItsResultAndClosesTheLatePort) {
    struct Case {
        bool opens;
        const char* ignored;
    };
    for (const Case& c : {Case{true, "Ignored: connect success COM5\r\n"}, Case{false, "Ignored: connect failed COM5\r\n"}}) {
        system.SetOpenSucceeds(c.opens);
        system.HoldOpens();
        rig.component->ClearLog();
        rig.Trigger(kConnectIn);
        // Makes sure that the worker is inside the open before the next triggers, so the close
        // really falls within the attempt.
        ASSERT_TRUE(system.WaitUntilOpenWaits());
        rig.ints[kPortIn] = 6;
        rig.Trigger(kConnectIn);
        rig.Trigger(kCloseIn);
        system.ReleaseOpens();
        // The close does not end the connecting state at once; it lasts until the late result is
        // dispatched, which logs the ignored line.
        ASSERT_TRUE(rig.DispatchUntil([&] { return !rig.component->IsConnecting(); }));
        EXPECT_EQ(Log(), std::string("Trying to connect to COM5\r\n"
                                     "Cannot connect to COM6 while connecting to another port\r\n"
                                     "Trying to close but No COM port open\r\n") +
                             c.ignored);
        EXPECT_FALSE(rig.Flag(kConnectingOut));
        EXPECT_FALSE(rig.Flag(kOpenOut));
        rig.ints[kPortIn] = 5;
    }
    // Only the first case opened a port; the second failed, so there is nothing more to close.
    ASSERT_EQ(system.OpenedCount(), 1u);
    EXPECT_TRUE(system.Port(0).closed);
}

TEST_F(SerialPortOnFakeSystem, SettingsTheDeviceRefusesLeaveThePortClosedButHeldUntilTheClose) {
    system.SetConfigureSucceeds(false);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Log(), "Trying to connect to COM5\r\nFailed to set configuration for port\r\n");
    ASSERT_EQ(system.OpenedCount(), 1u);
    // The device stays held after the refusal although output 0 is off. That is why sending is
    // refused yet the close below reports a normal closing of COM5.
    EXPECT_FALSE(system.Port(0).closed);
    const SerialLineSettings asked = system.Port(0).configured.at(0);
    EXPECT_EQ(asked.baudRate, 9600);
    EXPECT_EQ(asked.dataBits, 8);
    Send("x");
    EXPECT_TRUE(LogEndsWith("Cannot send data as port is not open\r\n"));
    rig.component->ClearLog();
    rig.Trigger(kCloseIn);
    EXPECT_EQ(Log(), "Trying to close COM5\r\nCOM5:Closed\r\n");
    EXPECT_TRUE(system.Port(0).closed);
}

TEST_F(SerialPortOnFakeSystem, PendingBytesCountTheQueueUntilTheWorkerTakesIt) {
    ASSERT_TRUE(Open());
    system.HoldWrites();
    Send("first");
    // Once the worker has taken "first", it no longer counts as pending. The queue then holds 2 +
    // 3 = 5 bytes, without the trailing zeros that are written later.
    ASSERT_TRUE(system.WaitUntilWriteWaits());
    Send("ab");
    Send("cde");
    EXPECT_EQ(rig.component->R2L_GetInt(0, kPendingOut), 5);
    // Clearing drops "ab" and "cde" but cannot recall the write already in progress, so "first"
    // still appears among the written texts.
    rig.Trigger(kClearQueueIn);
    EXPECT_EQ(rig.component->R2L_GetInt(0, kPendingOut), 0);
    Send("xyz");
    EXPECT_EQ(rig.component->R2L_GetInt(0, kPendingOut), 3);
    const int pendingPushes = rig.SendsOn(kPendingOut);
    system.ReleaseWrites();
    ASSERT_TRUE(rig.DispatchUntil([&] { return rig.SendsOn(kWrittenOut) == 2; }));
    EXPECT_EQ(rig.component->R2L_GetInt(0, kPendingOut), 0);
    EXPECT_GT(rig.SendsOn(kPendingOut), pendingPushes);  // the take fired output 6
    EXPECT_EQ(system.Port(0).written, (std::vector<std::string>{std::string("first\0", 6), std::string("xyz\0", 4)}));
}

TEST_F(SerialPortOnFakeSystem, EveryPullOfThePortListAsksTheSystem) {
    system.SetPorts({3, 7});
    EXPECT_EQ(*rig.component->R2L_GetIntArray(0, kPortsOut), (std::vector<std::int32_t>{3, 7}));
    rig.component->R2L_GetIntArray(0, kPortsOut);
    EXPECT_EQ(system.ListCount(), 2);
}

TEST(SerialPortComponentLifetime, AComponentGoneDuringItsAttemptClosesTheLatePortAndPostsNothing) {
    FakeSerialPortSystem system;
    CSynth synth;
    auto component = std::make_unique<CInstComPortString>(CInstComPortString::kTypeId, &synth,
                                                          synth.GetRootModule(), 0, 0);
    component->SetPortSystem(&system);
    system.HoldOpens();
    component->Connect(5);
    ASSERT_TRUE(system.WaitUntilOpenWaits());
    // The release comes from another thread because the main one is about to destroy the
    // component. The delay lets the destruction begin while the open is still held.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        system.ReleaseOpens();
    });
    component.reset();
    release.join();
    ASSERT_TRUE(system.WaitUntilClosed(0));
    // Runs whatever is left in the queue. An event posted for the destroyed component would be
    // delivered here.
    synth.GetTimedEventQueue().DispatchGuiEvents();
}
