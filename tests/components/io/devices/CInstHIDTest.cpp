/*
 * Tests the generic HID component over a scripted back end: listing devices, connecting by list
 * index, showing input reports as hex text, sending hex text as reports, and closing by
 * disconnect, stop, deletion or unplugging. The fixtures wire the component into an engine and
 * record the value of its connected output at each fire. Reads and queued writes happen on another
 * thread, so the tests wait for a state with Within() and then tick by hand to make the result
 * visible. Two tests at the end do without the fixtures, one for a system library that cannot be
 * loaded and one for the factory.
 */
#include "components/io/devices/CInstHID.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "devices/hid/HidapiBackend.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeHidBackend.h"
#include "support/WiredComponent.h"

using namespace qm::test;

namespace {

// Plain enums, so that the names convert to the WORD indexes of the triggers and pulls without a
// cast.
enum Input { kIndexIn = 0, kConnectIn = 1, kDisconnectIn = 2, kReportIn = 3, kSendIn = 4, kListIn = 5 };
enum Output { kConnectedOut = 0, kProductsOut = 1, kManufacturersOut = 2, kHardwareIdsOut = 3, kDataOut = 4 };

// Read by the constructor of FakeBackedHid, so a fixture has to set it before it builds its
// component.
FakeHidBackend* g_backend = nullptr;

// The component on the test's scripted back end, made as the factory makes it.
class FakeBackedHid : public CInstHID {
public:
    FakeBackedHid(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstHID(typeId, synth, parent, x, y, *g_backend) {}
    using CInstHID::Device;
    // Replaces the handler of the component with a counter, so a test can tell a lost device from
    // an ordinary close.
    void OnDeviceLost() override { ++lost; }
    int lost = 0;
};

FakeHidBackend::Device MakeDevice(const std::string& path, const std::string& hardwareId, const std::wstring& product) {
    FakeHidBackend::Device device;
    device.info = {path, hardwareId, product, L"Maker"};
    return device;
}

// Polls about once a millisecond until the condition holds or the limit has passed. The condition
// is tested before the clock, so it runs at least once even with a limit of zero. It may have side
// effects: DataArrives() ticks the component in it.
template <typename Condition>
bool Within(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A null list and an empty one both give an empty result. A test that must tell them apart calls
// R2L_GetStringArray itself.
std::vector<std::string> Texts(const std::vector<CString>* list) {
    std::vector<std::string> texts;
    if (list)
        for (const CString& text : *list) texts.emplace_back(text.View());
    return texts;
}

// Two devices the component lists (the ticker is not pumped: the test ticks by hand).
class HidComponent : public ::testing::Test {
protected:
    HidComponent() {
        // Pulls the value while the trigger is being delivered, as a linked component would. The
        // vector therefore shows both how often output 0 fired and what it read each time.
        rig.sink->onTrigger = [this](TriggerId, WORD index) {
            if (index == kConnectedOut) connectedSeen.push_back(Hid().R2L_GetBoolean(0, kConnectedOut));
        };
    }
    FakeBackedHid& Hid() { return *rig.component; }
    std::vector<std::string> List(WORD output) { return Texts(Hid().R2L_GetStringArray(Hid().NextTriggerId(), output)); }
    std::string Data() { return std::string(Hid().R2L_GetString(Hid().NextTriggerId(), kDataOut).View()); }
    // The index has to be in place first, because the connect trigger makes the component pull it.
    void ConnectTo(int index) {
        rig.ints[kIndexIn] = index;
        rig.Trigger(kConnectIn);
    }
    // Ticks until the data output shows a text beginning with the prefix.
    bool DataArrives(const std::string& prefix) {
        // One tick may come before the reader has the report, so it ticks again until the text is
        // there. The search from position 0 accepts the prefix only at the very start of the text.
        return Within([&] {
            Hid().Tick();
            return Data().rfind(prefix, 0) == 0;
        });
    }

    FakeHidBackend backend;
    // Must stay between the back end and the rig: initialisation follows declaration order, and
    // the component binds to the back end in its constructor.
    bool installed = (g_backend = &backend, true);
    WiredComponent<FakeBackedHid> rig{CInstHID::kTypeId};
    std::vector<bool> connectedSeen;
};

class HidWithTwoDevices : public HidComponent {
protected:
    HidWithTwoDevices() {
        backend.AddDevice(MakeDevice("/dev/hidraw0", "HID\\VID_04D8&PID_F00D&REV_0100", L"Pad"));
        FakeHidBackend::Device vanishing = MakeDevice("/dev/hidraw1", "vid_1111&pid_2222", L"Gone");
        vanishing.opensBeforeFailing = 1;  // unplugged between its two opens
        backend.AddDevice(vanishing);
        backend.AddDevice(MakeDevice("/dev/hidraw2", "vid_3333&pid_4444", L"Knob"));
        // Listing here uses up the one open the vanishing device allows and fires the three list
        // outputs once each, which the first test counts on.
        rig.Trigger(kListIn);
    }
};

}  // namespace

TEST_F(HidWithTwoDevices, ListsThreeParallelListsWithoutADeviceThatCannotOpen) {
    // The device that vanished is missing from all three lists, so one index means the same device
    // in each of them.
    EXPECT_EQ(List(kProductsOut), (std::vector<std::string>{"Pad", "Knob"}));
    EXPECT_EQ(List(kManufacturersOut), (std::vector<std::string>{"Maker", "Maker"}));
    EXPECT_EQ(List(kHardwareIdsOut), (std::vector<std::string>{"vid_04d8&pid_f00d&rev_0100", "vid_3333&pid_4444"}));
    for (WORD output : {kProductsOut, kManufacturersOut, kHardwareIdsOut}) EXPECT_EQ(rig.SendsOn(output), 1) << output;
    // The data output is a text and no list, so a pull for a list gives null.
    EXPECT_EQ(Hid().R2L_GetStringArray(0, kDataOut), nullptr);
    EXPECT_FALSE(Hid().TriggersOnLinkChange(kSendIn));
}

TEST_F(HidWithTwoDevices, AnInputReportShowsAsHexTextOfTheBytesAfterItsId) {
    // The index counts the listed devices and not the attached ones: 1 is the Knob at hidraw2,
    // since hidraw1 never got into the list.
    ConnectTo(1);
    ASSERT_TRUE(Hid().IsOpen());
    EXPECT_EQ(backend.OpenedPaths().back(), "/dev/hidraw2");
    // Unnumbered reports: the layer puts report ID 0 before the bytes.
    backend.ScriptRead({0x01, 0x00, 0xFF});
    ASSERT_TRUE(DataArrives("0100FF")) << Data();
    const int fired = rig.SendsOn(kDataOut);
    // DataArrives() may have ticked many times before the report came, yet only the change fired.
    EXPECT_EQ(fired, 1);
    Hid().Tick();
    EXPECT_EQ(rig.SendsOn(kDataOut), fired) << "an unchanged report is not shown again";
}

TEST_F(HidWithTwoDevices, ASentTextBecomesOneReportAfterIdZeroAndAWriteAwaitingItsReplyIsDropped) {
    ConnectTo(0);
    rig.strings[kReportIn] = "0A1";
    rig.Trigger(kSendIn);
    ASSERT_EQ(backend.Writes().size(), 1u);
    // One byte for the report ID and 64 for the data. The text 0A1 gives the single byte 0x0A at
    // index 1, and the rest stays zero.
    std::vector<std::uint8_t> expected(65, 0);
    expected[1] = 0x0A;
    EXPECT_EQ(backend.Writes()[0], expected) << "the odd last digit is ignored";
    rig.Trigger(kSendIn);
    EXPECT_EQ(backend.Writes().size(), 1u) << "no read since the last write";
    backend.ScriptRead({0x07});
    // Any read ends the wait for a reply, but the reader notices it asynchronously. A send before
    // that would be dropped like the second one.
    ASSERT_TRUE(Within([&] { return !Hid().Device().IsAwaitingReply(); }));
    rig.strings[kReportIn] = CString(std::string(200, 'f').c_str());
    rig.Trigger(kSendIn);
    ASSERT_EQ(backend.Writes().size(), 2u);
    std::vector<std::uint8_t> full(65, 0xFF);
    full[0] = 0;
    EXPECT_EQ(backend.Writes()[1], full) << "the first 128 digits, 64 bytes";
}

TEST_F(HidWithTwoDevices, UnpluggingShowsDisconnectedAtTheNextTick) {
    ConnectTo(0);
    ASSERT_EQ(connectedSeen, (std::vector<bool>{true}));
    backend.ScriptReadFailure();
    // The tick reports a loss only after the reader has seen the failure, so the test waits for
    // that first.
    ASSERT_TRUE(Within([&] { return Hid().Device().HasReadFailed(); }));
    Hid().Tick();
    EXPECT_EQ(connectedSeen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Hid().IsOpen());
    EXPECT_EQ(Hid().lost, 1);
    Hid().Tick();
    // The loss is reported once; further ticks find the device already closed.
    EXPECT_EQ(connectedSeen.size(), 2u);
}

TEST_F(HidWithTwoDevices, ConnectingWhileConnectedClosesFirstAndAnIndexPastTheListDoesNothing) {
    ConnectTo(0);
    ConnectTo(1);
    EXPECT_EQ(connectedSeen, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(backend.OpenHandleCount(), 2) << "one device, both ways";
    const std::size_t opened = backend.OpenedPaths().size();
    // The lists hold indexes 0 and 1, so 2 is the first one past the end. The open device is
    // closed before the index is found useless.
    ConnectTo(2);
    EXPECT_EQ(connectedSeen, (std::vector<bool>{true, false, true, false})) << "the open one closed first";
    EXPECT_FALSE(Hid().R2L_GetBoolean(0, kConnectedOut));
    EXPECT_EQ(backend.OpenedPaths().size(), opened);
    ConnectTo(-1);
    // Nothing was open any more, so the failed connect has no close to report and output 0 does
    // not fire.
    EXPECT_EQ(connectedSeen.size(), 4u);
    // Called directly with its own index, while the index input still holds -1.
    EXPECT_EQ(Hid().Connect(1), true) << "the board component's own index";
}

TEST_F(HidWithTwoDevices, DisconnectAndStopCloseTheDevice) {
    ConnectTo(0);
    backend.ScriptRead({0x05});
    ASSERT_TRUE(DataArrives("05"));
    rig.Trigger(kDisconnectIn);
    EXPECT_EQ(connectedSeen, (std::vector<bool>{true, false}));
    // Disconnecting empties the text and fires the data output, so the last report does not
    // linger.
    EXPECT_EQ(Data(), "");
    EXPECT_EQ(rig.SendsOn(kDataOut), 2) << "the report, then the disconnect";
    EXPECT_EQ(backend.OpenHandleCount(), 0);
    rig.strings[kReportIn] = "01";
    rig.Trigger(kSendIn);
    EXPECT_TRUE(backend.Writes().empty()) << "closed: nothing is sent";
    EXPECT_FALSE(Hid().QueueSend("01"));

    ConnectTo(1);
    // Counts the triggers on every output so far, so a fire from any of them during the stop or
    // the tick after it would show.
    const std::size_t pushes = rig.sink->triggers.size();
    Hid().Stop();
    EXPECT_FALSE(Hid().IsOpen());
    EXPECT_FALSE(Hid().R2L_GetBoolean(0, kConnectedOut));
    EXPECT_EQ(rig.sink->triggers.size(), pushes) << "a stop fires nothing";
    Hid().Tick();
    EXPECT_EQ(rig.sink->triggers.size(), pushes);
}

// Deleting it in the editor closes its device; undoing the deletion leaves it closed until the
// next connect.
TEST_F(HidWithTwoDevices, DeletingClosesTheDeviceAndUndoingLeavesItClosed) {
    ConnectTo(0);
    Hid().DetachLinks();
    EXPECT_FALSE(Hid().IsOpen());
    EXPECT_EQ(backend.OpenHandleCount(), 0);
    Hid().ReattachLinks();
    EXPECT_FALSE(Hid().IsOpen());
    ConnectTo(1);
    EXPECT_TRUE(Hid().IsOpen());
}

TEST_F(HidWithTwoDevices, QueuedTextsGoOutOnTheIoThreadAndCanBeTakenBack) {
    ConnectTo(0);
    // Gives each write its answer, since a write still awaiting a reply holds back the next one.
    backend.ReplyToEveryWrite({0x00});
    EXPECT_TRUE(Hid().QueueSend("AA01"));
    ASSERT_TRUE(backend.WaitForLog([](const std::vector<std::string>& log) {
        return std::find(log.begin(), log.end(), "WAA01") != log.end();
    }));
    // Takes back waiting texts by how they begin. AA01 has already gone out, so the point here is
    // that the queue ends up empty.
    Hid().DropQueued("AA");
    EXPECT_EQ(Hid().Device().GetQueuedCommandCount(), 0u);
}

TEST_F(HidComponent, WithoutDevicesTheListsAreEmptyAndAConnectDoesNothing) {
    Hid().OnLoaded();
    for (WORD output : {kProductsOut, kManufacturersOut, kHardwareIdsOut}) {
        // A list without entries is still a list: the pull gives an empty one and not null.
        ASSERT_NE(Hid().R2L_GetStringArray(0, output), nullptr) << output;
        EXPECT_TRUE(List(output).empty()) << output;
    }
    for (WORD output : {kConnectedOut, kProductsOut, kManufacturersOut, kHardwareIdsOut, kDataOut})
        EXPECT_EQ(rig.SendsOn(output), 1) << "the load fires every output once: " << output;
    ConnectTo(0);
    EXPECT_FALSE(Hid().R2L_GetBoolean(0, kConnectedOut));
    // Still the one fire from the load. Index 0 is already past the end of an empty list.
    EXPECT_EQ(rig.SendsOn(kConnectedOut), 1);
}

TEST(HidWithoutTheSystemLibrary, ListsNothingAndSaysWhyOnce) {
    CapturingMessageSink sink;
    // A library name that cannot be found makes the loading fail, so no HID library is needed for
    // this test.
    HidapiBackend missing("libqm-no-such-hidapi.so.0");
    CSynth synth;
    CInstHID hid(CInstHID::kTypeId, &synth, synth.GetRootModule(), 0, 0, missing);
    hid.RefreshDeviceList();
    hid.RefreshDeviceList();
    EXPECT_TRUE(hid.R2L_GetStringArray(0, kProductsOut)->empty());
    // Both refreshes fail, but only the first may show a message box.
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_FALSE(hid.Connect(0));
}

TEST(HidType, TheFactoryMakesItWithItsTexts) {
    CSynth synth;
    std::unique_ptr<CInst> made = CreateComponent(CInstHID::kTypeId, &synth, synth.GetRootModule(), 0, 0);
    ASSERT_NE(dynamic_cast<CInstHID*>(made.get()), nullptr);
    EXPECT_FALSE(made->GetCaption().IsEmpty());
    EXPECT_FALSE(made->GetDescription().IsEmpty());
    EXPECT_EQ(made->GetInputCount(), 6u);
    EXPECT_EQ(made->GetOutputCount(), 5u);
}
