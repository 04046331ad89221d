/*
 * Tests the Wii Remote driver mainly against a fake libxwiimote that is loaded in place of the
 * real one. Control functions in the fake add remotes, push input events, plug extensions and
 * break the connection, while the fake keeps a log of the library calls it receives. State comes
 * back in two ways, which the tests check separately: a change callback, recorded under a lock,
 * and the flags returned by RefreshState. Neither is immediate, so the tests poll with a
 * two-second limit before they compare.
 */
#include "devices/wiimote/XwiimoteWiimote.h"

#include <gtest/gtest.h>
#include <xwiimote.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "support/FakeDriverLibrary.h"

using namespace qm::test;

// No Wii Remote can be paired here (no Bluetooth): the installed library is checked for its
// absence of remotes, the rest runs on a fake libxwiimote; docs/hardware-checks.md has the check
// with a real remote.

TEST(XwiimoteWiimote, WithoutTheLibraryNothingConnectsAndEveryCallIsHarmless) {
    // Names a library that does not exist, so loading fails. Each later call must then return its
    // empty result without reaching for a library function.
    XwiimoteWiimote remote("libxwiimote-missing.so.2");
    EXPECT_FALSE(remote.IsAvailable());
    EXPECT_FALSE(remote.ConnectFirstAvailable());
    EXPECT_FALSE(remote.IsConnected());
    EXPECT_FALSE(remote.ConnectionLost());
    remote.SetLeds(0x0F);
    remote.SetRumble(true);
    remote.SetReportType(wiimote::kReportCoreAccelIrExtension);
    EXPECT_EQ(remote.RefreshState(), 0u);
    EXPECT_EQ(remote.ExtensionType(), wiimote::Extension::kNone);
    EXPECT_FALSE(remote.HasExtension());
    EXPECT_EQ(remote.State().buttons, 0);
    remote.Disconnect();
}

TEST(XwiimoteWiimote, TheInstalledLibraryLoadsAndFindsNoRemoteOnAMachineWithoutOne) {
    XwiimoteWiimote remote;
    ASSERT_TRUE(remote.IsAvailable()) << XwiimoteWiimote::kLibraryName << " is installed by scripts/setup";
    // The checks below hold only with no remote attached, so a machine that has one sets this
    // variable to skip them.
    if (std::getenv("QM_WIIMOTE_CONNECTED")) GTEST_SKIP() << "a Wii Remote is connected: see docs/hardware-checks.md";
    EXPECT_FALSE(remote.ConnectFirstAvailable());
    EXPECT_FALSE(remote.IsConnected());
    EXPECT_EQ(remote.RefreshState(), 0u);
}

TEST(XwiimoteWiimote, ARealRemoteIsCheckedByHand) {
    GTEST_SKIP() << "needs a paired Wii Remote and Bluetooth, which this machine lacks; "
                    "docs/hardware-checks.md, section Wii Remote, has the check";
}

namespace {

std::string FakePath() { return std::string(QM_TEST_DRIVER_LIBRARIES) + "/all/libxwiimote.so.2"; }

constexpr unsigned kBase = XWII_IFACE_CORE | XWII_IFACE_ACCEL | XWII_IFACE_IR;

// Common ground for the tests below: a fake library with one remote present, the object under test
// and a record of the changes it reports. Tests needing a different number of remotes call
// setRemotes themselves before connecting.
class FakeXwiimote : public ::testing::Test {
protected:
    FakeXwiimote() {
        // The control functions are looked up by name in the fake library, and each must be cast
        // to the signature it really has, since the compiler cannot check that.
        setRemotes = fake.Control<void (*)(int)>("set_remotes");
        push = fake.Control<void (*)(unsigned, const int*)>("push");
        plug = fake.Control<void (*)(const char*, unsigned)>("plug");
        unplugRemote = fake.Control<void (*)()>("unplug_remote");
        goAway = fake.Control<void (*)()>("go_away");
        devices = fake.Control<int (*)()>("devices");
        setRemotes(1);
        remote.SetChangeCallback(
            [this](unsigned changes, const WiimoteState&) {
                // The callback may come from another thread than the test's, so the list is
                // touched under the lock here and in Heard.
                const std::lock_guard lock(heardLock);
                heard.push_back(changes);
            },
            wiimote::kCallbackMask);
    }
    // Disconnects first, then counts, so any device object that was not released fails the test
    // that leaked it. It also stops the remote before heard and heardLock, which the callback
    // uses, are destroyed.
    void TearDown() override {
        remote.Disconnect();
        EXPECT_EQ(devices(), 0) << "every device object given back";
    }
    // Returns a copy, so the caller can inspect it while further changes are being added.
    std::vector<unsigned> Heard() {
        const std::lock_guard lock(heardLock);
        return heard;
    }
    // Refreshes until the flags come, for at most two seconds; the flags seen.
    unsigned RefreshUntil(unsigned wanted) {
        // Flags are gathered across refreshes, because several wanted ones may arrive in different
        // calls. If time runs out, what was seen is returned and the caller's check fails.
        unsigned seen = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while ((seen & wanted) != wanted && std::chrono::steady_clock::now() < end) {
            seen |= remote.RefreshState();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return seen;
    }
    template <typename Condition>
    static bool WaitFor(Condition condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!condition() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Evaluated once more after the loop, so a condition that came true at the last moment
        // still counts.
        return condition();
    }
    void Push(unsigned type, std::vector<int> values) {
        // Fills the list up to twelve values, enough for four infrared dots of three values each.
        // A short list, such as key and state, is padded with 1023.
        values.resize(12, 1023);
        push(type, values.data());
    }

    // Declared ahead of remote, so it is destroyed after it and the fake library outlives the
    // object that calls into it.
    FakeDriverLibrary fake{FakePath(), "xwiimote"};
    void (*setRemotes)(int) = nullptr;
    void (*push)(unsigned, const int*) = nullptr;
    void (*plug)(const char*, unsigned) = nullptr;
    void (*unplugRemote)() = nullptr;
    void (*goAway)() = nullptr;
    int (*devices)() = nullptr;
    XwiimoteWiimote remote{FakePath()};
    std::mutex heardLock;
    std::vector<unsigned> heard;
};

}  // namespace

TEST_F(FakeXwiimote, ConnectOpensTheCoreAccelerometerAndIrWritableAndReportsConnected) {
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    EXPECT_TRUE(remote.IsConnected());
    const std::string calls = fake.Calls();
    EXPECT_NE(calls.find("xwii_iface_new(\"/sys/fake/wiimote0\")"), std::string::npos) << calls;
    // The log shows flags as decimal numbers, so the expected text is built from the same
    // constants.
    EXPECT_NE(calls.find("xwii_iface_open(" + std::to_string(kBase | XWII_IFACE_WRITABLE) + ")"), std::string::npos)
        << calls;
    EXPECT_NE(calls.find("xwii_iface_watch(1)"), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return !Heard().empty(); }));
    // The connection must be the first change heard. RefreshState reports it as well, on its own
    // account, as the last line checks.
    EXPECT_EQ(Heard().front(), wiimote::kConnected);
    EXPECT_TRUE(RefreshUntil(wiimote::kConnected) & wiimote::kConnected);
}

TEST_F(FakeXwiimote, EachRemoteIsHeldByOneObjectAtATime) {
    setRemotes(2);
    // Three objects compete for two remotes. Each connect must skip the remotes held by another
    // object, so the third succeeds only after one has been given back.
    XwiimoteWiimote second(FakePath()), third(FakePath());
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    ASSERT_TRUE(second.ConnectFirstAvailable());
    EXPECT_NE(fake.Calls().find("xwii_iface_new(\"/sys/fake/wiimote1\")"), std::string::npos);
    EXPECT_FALSE(third.ConnectFirstAvailable()) << "both remotes are held";
    remote.Disconnect();
    EXPECT_TRUE(third.ConnectFirstAvailable());
    second.Disconnect();
    third.Disconnect();
}

TEST_F(FakeXwiimote, ARemoteThatCannotBeOpenedIsPassedOver) {
    setRemotes(2);
    // Makes one open fail. The first remote uses that up, so the driver must go on to the second,
    // which opens normally.
    fake.Script("xwii_iface_open", -13);
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    EXPECT_NE(fake.Calls().find("xwii_iface_new(\"/sys/fake/wiimote1\")"), std::string::npos);
    remote.Disconnect();
    fake.Script("xwii_iface_new", -13);
    // One failure for each of the two remotes, so none is left to connect to.
    fake.Script("xwii_iface_new", -13);
    EXPECT_FALSE(remote.ConnectFirstAvailable());
}

TEST_F(FakeXwiimote, KeysBecomeTheBitsOfTheButtonWord) {
    // Bits 5, 6, 7, 13 and 14 belong to none of these keys. HOME, for instance, sets bit 15 and
    // gives a button word of 0x8000.
    const struct {
        unsigned key;
        int bit;
    } table[] = {{XWII_KEY_LEFT, 0}, {XWII_KEY_RIGHT, 1}, {XWII_KEY_DOWN, 2}, {XWII_KEY_UP, 3},
                 {XWII_KEY_PLUS, 4}, {XWII_KEY_TWO, 8},   {XWII_KEY_ONE, 9},   {XWII_KEY_B, 10},
                 {XWII_KEY_A, 11},   {XWII_KEY_MINUS, 12}, {XWII_KEY_HOME, 15}};
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    for (const auto& row : table) {
        SCOPED_TRACE(row.bit);
        Push(XWII_EVENT_KEY, {static_cast<int>(row.key), 1});
        ASSERT_TRUE(RefreshUntil(wiimote::kButtonsChanged));
        EXPECT_EQ(remote.State().buttons, 1u << row.bit);
        // Releases the key again, so that the next row starts from an empty word and its bit can
        // be compared alone.
        Push(XWII_EVENT_KEY, {static_cast<int>(row.key), 0});
        ASSERT_TRUE(RefreshUntil(wiimote::kButtonsChanged));
        EXPECT_EQ(remote.State().buttons, 0);
    }
}

TEST_F(FakeXwiimote, AccelerationInGAndOrientationInDegrees) {
    const struct {
        int x, y, z;
        float pitch, roll;
    } table[] = {{0, 0, 100, 0.0f, 0.0f}, {0, 100, 0, 90.0f, 0.0f}, {100, 0, 0, 0.0f, 90.0f}, {0, -100, -100, -135.0f, 180.0f}};
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    for (const auto& row : table) {
        Push(XWII_EVENT_ACCEL, {row.x, row.y, row.z});
        ASSERT_TRUE(RefreshUntil(wiimote::kAccelChanged));
        const WiimoteState& state = remote.State();
        EXPECT_FLOAT_EQ(state.accelX, row.x / 100.0f);
        EXPECT_FLOAT_EQ(state.accelY, row.y / 100.0f);
        EXPECT_FLOAT_EQ(state.accelZ, row.z / 100.0f);
        EXPECT_NEAR(state.pitch, row.pitch, 1e-4);
        // The sign of the roll is left out of the comparison: 180 and -180 degrees are the same
        // position.
        EXPECT_NEAR(std::fabs(state.roll), std::fabs(row.roll), 1e-4);
    }
}

TEST_F(FakeXwiimote, IrDotsAreFoundUnlessTheSlotIsEmptyAndSpanZeroToOne) {
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    // Four dots of x, y and a third value. x is divided by 1023 and y by 767, so the second dot,
    // 1023 and 767, lands at exactly 1.0 on both axes. The last dot has y at 1023 but x at 511,
    // and therefore still counts as found.
    Push(XWII_EVENT_IR, {0, 0, 0, 1023, 767, 0, 1023, 1023, 0, 511, 1023, 0});
    ASSERT_TRUE(RefreshUntil(wiimote::kIrChanged));
    const WiimoteState& state = remote.State();
    EXPECT_TRUE(state.ir[0].found);
    EXPECT_EQ(state.ir[0].x, 0.0f);
    EXPECT_TRUE(state.ir[1].found);
    EXPECT_FLOAT_EQ(state.ir[1].x, 1.0f);
    EXPECT_FLOAT_EQ(state.ir[1].y, 1.0f);
    EXPECT_FALSE(state.ir[2].found) << "1023, 1023 marks an empty slot";
    EXPECT_EQ(state.ir[2].x, 0.0f);
    EXPECT_TRUE(state.ir[3].found) << "only both at 1023 mark it";
}

TEST_F(FakeXwiimote, ANunchukIsReportedAsItComesAndGoesAndOpenedWithReportTypeExtension) {
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    plug("nunchuk", XWII_IFACE_NUNCHUK);
    ASSERT_TRUE(WaitFor([&] { return Heard().size() >= 3; }));
    // One plug-in produces two reports after the connection: that an extension arrived, then which
    // kind it is.
    EXPECT_EQ(Heard(), (std::vector<unsigned>{wiimote::kConnected, wiimote::kExtensionConnected, wiimote::kNunchukChanged}));
    EXPECT_EQ(remote.ExtensionType(), wiimote::Extension::kNunchuk);
    EXPECT_TRUE(remote.HasExtension());

    // Clears the log, so the exact comparison below sees the calls of SetReportType alone. The
    // three base interfaces are already open and must not be opened again.
    fake.Reset();
    remote.SetReportType(wiimote::kReportCoreAccelIrExtension);
    EXPECT_EQ(fake.Calls(), "xwii_iface_open(" + std::to_string(XWII_IFACE_NUNCHUK | XWII_IFACE_WRITABLE) + ")\n");

    plug("none", 0);
    ASSERT_TRUE(WaitFor([&] { return Heard().size() >= 4; }));
    EXPECT_EQ(Heard().back(), wiimote::kExtensionDisconnected);
    EXPECT_FALSE(remote.HasExtension());
    fake.Reset();
    remote.SetReportType(wiimote::kReportCoreAccelIr);
    // The interface is closed by its own bit, without the writable flag that was used to open it.
    EXPECT_EQ(fake.Calls(), "xwii_iface_close(" + std::to_string(XWII_IFACE_NUNCHUK) + ")\n");
}

TEST_F(FakeXwiimote, ExtensionNamesMapToTheirTypes) {
    const struct {
        const char* name;
        wiimote::Extension type;
    } table[] = {{"classic", wiimote::Extension::kClassicController},
                 {"balanceboard", wiimote::Extension::kBalanceBoard},
                 {"motionp", wiimote::Extension::kMotionPlus},
                 {"drums", wiimote::Extension::kOther}};
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        plug(row.name, 0);
        EXPECT_TRUE(WaitFor([&] { return remote.ExtensionType() == row.type; }));
        // Unplugged between rows, so that each type is seen to appear afresh.
        plug("none", 0);
        EXPECT_TRUE(WaitFor([&] { return remote.ExtensionType() == wiimote::Extension::kNone; }));
    }
}

TEST_F(FakeXwiimote, LedsAndRumbleGoToTheRemote) {
    ASSERT_TRUE(remote.ConnectFirstAvailable());
    fake.Reset();
    // 0x5 is binary 0101: bit 0 lights LED 1 and bit 2 lights LED 3, as the library counts LEDs
    // from 1. The dark ones are written too, which clears what an earlier pattern left on.
    remote.SetLeds(0x5);
    remote.SetRumble(true);
    EXPECT_EQ(fake.Calls(),
              "xwii_iface_set_led(1,1)\nxwii_iface_set_led(2,0)\nxwii_iface_set_led(3,1)\nxwii_iface_set_led(4,0)\n"
              "xwii_iface_rumble(1)\n");
}

TEST_F(FakeXwiimote, ARemoteThatGoesAwayIsLostAndCanBeConnectedAgain) {
    // Runs the same checks for both ways of losing a remote, since each is noticed by a different
    // path.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "reads fail" : "its interfaces vanish");
        setRemotes(1);
        ASSERT_TRUE(remote.ConnectFirstAvailable());
        if (way == 0)
            goAway();
        else
            unplugRemote();
        EXPECT_TRUE(WaitFor([&] { return remote.ConnectionLost(); }));
        EXPECT_FALSE(remote.IsConnected());
        // Puts a remote back, then connects without calling Disconnect first, so the connect
        // itself has to release the lost one.
        setRemotes(1);
        EXPECT_TRUE(remote.ConnectFirstAvailable()) << "the lost remote is given back first";
        EXPECT_FALSE(remote.ConnectionLost());
        remote.Disconnect();
    }
}
