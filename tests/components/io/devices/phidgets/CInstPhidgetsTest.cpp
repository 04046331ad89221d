// The Phidgets base, through InterfaceKit members over the fake phidget21: the address text, the
// open, attach and detach on the library's thread, the device id, Stop, loading and destruction,
// and a missing library.
#include "components/io/devices/phidgets/CInstPhidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"
#include "components/io/devices/phidgets/PhidgetsAddress.h"
#include "core/threads/SyncEvent.h"
#include "platform/ResourceTable.h"
#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

// The first two constants are component types used to build a rig. The third is the device id that
// the library reports for a board, which the component checks when the board attaches.
constexpr std::int16_t k0_0_4 = 566;
constexpr std::int16_t k2_2_2 = 1026;
constexpr int k0_0_4Id = 64;

using Rig0_0_4 = PhidgetsRig<CInstPhidgets0_0_4>;
using Rig2_2_2 = PhidgetsRig<CInstPhidgets2_2_2>;

// The log after the first open: the handle made, its handlers registered, then close and open.
const std::string kCreated = "CPhidgetInterfaceKit_create(out)\n"
                             "CPhidgetInterfaceKit_set_OnSensorChange_Handler(h,ptr,ptr)\n"
                             "CPhidgetInterfaceKit_set_OnInputChange_Handler(h,ptr,ptr)\n"
                             "CPhidget_set_OnAttach_Handler(h,ptr,ptr)\n"
                             "CPhidget_set_OnDetach_Handler(h,ptr,ptr)\n";

}  // namespace

// The fields are serial number, server, then port and password, separated by commas or line
// breaks. The third field is a port if the server is a dotted address or a fourth field follows,
// otherwise it is the password. An empty text opens with -1, which means any device, but an empty
// serial before a server gives 0. Text that is no number also gives 0, and a number too large is
// held at 2147483647.
TEST(PhidgetsAddress, EachTextChoosesItsOpenCall) {
    const struct {
        const char* text;
        const char* call;
    } cases[] = {
        {"", "CPhidget_open(h,-1)"},
        {"   ", "CPhidget_open(h,-1)"},
        {"12345", "CPhidget_open(h,12345)"},
        {"12345,lab", "CPhidget_openRemote(h,12345,\"lab\",\"\")"},
        {" 12345 , 10.0.0.2 , 5001 ", "CPhidget_openRemoteIP(h,12345,\"10.0.0.2\",5001,\"\")"},
        {"12345,a.b.c,pw", "CPhidget_openRemote(h,12345,\"a.b.c\",\"pw\")"},
        {"1,1.2.3.4,80,pw,extra", "CPhidget_openRemoteIP(h,1,\"1.2.3.4\",80,\"pw\")"},
        {"1,lab,80,pw", "CPhidget_openRemoteIP(h,1,\"lab\",80,\"pw\")"},
        {"x1", "CPhidget_open(h,0)"},
        {"-7", "CPhidget_open(h,-7)"},
        {"99999999999", "CPhidget_open(h,2147483647)"},
        {"12345\r\nlab", "CPhidget_openRemote(h,12345,\"lab\",\"\")"},
        {"12345,lab\r\n", "CPhidget_openRemote(h,12345,\"lab\",\"\")"},
        {",lab", "CPhidget_openRemote(h,0,\"lab\",\"\")"},
        {"5,1.2.3.4,port", "CPhidget_openRemoteIP(h,5,\"1.2.3.4\",0,\"\")"},
    };
    for (const auto& c : cases) {
        Rig0_0_4 rig(k0_0_4, {1});
        rig.strings[1] = c.text;
        rig.Open();
        rig.fake.Reset();
        rig.Open();  // the second open shows only the close and the open
        EXPECT_EQ(rig.Log(), "CPhidget_close(h)\n" + std::string(c.call) + "\n") << "\"" << c.text << "\"";
    }
}

// The first dot must be at index 1 or later, the second at 3 or later and the third at 5 or later.
// Thus "1..2.3" fails with its second dot at 2, and "12.3.4." passes with dots at 2, 4 and 6
// although nothing follows the last. Digits are not required, and further dots do no harm.
TEST(PhidgetsAddress, ADottedAddressNeedsThreeDotsAtPositionsOneThreeAndFive) {
    const struct {
        const char* field;
        bool address;
    } cases[] = {
        {"1.2.3.4", true},      {"10.0.0.2", true},  {"a.b.c.d", true},  {"1.2.3.4.5", true},
        {"1.2.3", false},       {"a.b.c", false},    {".1.2.3", false},  {"1..2.3", false},
        {"1.2..3", false},      {"", false},         {"lab", false},     {"12.3.4.", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPhidgetsDottedAddress(c.field), c.address) << c.field;
    // With only two dots the server counts as a name, so the 80 is taken as a password and not as
    // a port.
    EXPECT_EQ(ParsePhidgetsAddress("1,1.2.3,80").kind, PhidgetsAddress::Kind::Remote);
    EXPECT_EQ(ParsePhidgetsAddress("1,1.2.3,80").password, "80");
}

// Each open closes the handle first, even a new one, and pulls the address text afresh. The handle
// is created and its handlers registered only at the first open, so the second log holds just the
// close and the open.
TEST(PhidgetsBase, OpenClosesSendsOutputZeroFalseReadsTheTextAndKeepsTheHandle) {
    Rig0_0_4 rig(k0_0_4, {1});
    rig.strings[1] = "12345";
    rig.Trigger(1);
    EXPECT_EQ(rig.Log(), "") << "the address is read only when opening";
    rig.Open();
    EXPECT_EQ(rig.Log(), kCreated + "CPhidget_close(h)\nCPhidget_open(h,12345)\n");
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0}));
    EXPECT_FALSE(rig.Attached());
    EXPECT_GT(rig.source->pulls, 0);

    void* first = rig.Handle();
    rig.fake.Reset();
    rig.Open();
    EXPECT_EQ(rig.Handle(), first);
    EXPECT_EQ(rig.Log(), "CPhidget_close(h)\nCPhidget_open(h,12345)\n");
}

// The attach event comes on the library's thread, so the handler only posts it; the device id is
// asked for and the inputs applied when the main thread drains. Input n drives digital output n -
// 2.
TEST(PhidgetsBase, AnAttachReachesOutputZeroOnlyAtTheDrainAndReappliesTheLinkedInputs) {
    // Inputs 3 and 5 (digital outputs 1 and 3) linked; 2 and 4 are not.
    Rig0_0_4 rig(k0_0_4, {3, 5});
    rig.bools[3] = true;
    // A linked input is re-applied even when it is false, which is why the log has a call with 0
    // for output 3. Unlinked inputs make no call.
    rig.bools[5] = false;
    rig.Open();
    rig.fake.Reset();
    rig.sink->triggers.clear();

    // The id must be in place before the drain, which is when the component asks for it. The event
    // is fired by hand here so that the state between event and drain can be checked.
    rig.fake.setDeviceId(rig.Handle(), k0_0_4Id);
    EXPECT_EQ(rig.fake.fireAttach(rig.Handle()), 0);
    EXPECT_TRUE(rig.sink->triggers.empty()) << "nothing before the main thread's drain";
    EXPECT_FALSE(rig.Attached());
    EXPECT_EQ(rig.Log(), "") << "the handler only posts";
    rig.Drain();
    EXPECT_TRUE(rig.Attached());
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0}));
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\n"
                         "CPhidgetInterfaceKit_setOutputState(h,1,1)\n"
                         "CPhidgetInterfaceKit_setOutputState(h,3,0)\n");
}

// The component compares the reported device id with the boards it accepts. On a mismatch it
// closes the handle and sends output 0 as false, so the linked input 3 never reaches a board of
// another kind.
TEST(PhidgetsBase, ARefusedDeviceIsClosedAndOutputZeroStaysFalse) {
    Rig0_0_4 rig(k0_0_4, {3});
    rig.Open();
    rig.fake.Reset();
    rig.sink->triggers.clear();
    rig.Attach(129);  // a 0/0/8 board
    EXPECT_FALSE(rig.Attached());
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0}));
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\nCPhidget_close(h)\n") << "no input re-applied";
}

TEST(PhidgetsBase, ADetachSendsOutputZeroFalseAndKeepsTheOtherOutputs) {
    Rig2_2_2 rig(k2_2_2);
    rig.Open();
    rig.Attach(54);
    // Sensor 1 is shown at output 2 and digital input 0 at output 3. Both get values other than 0
    // so that a reset at the detach would be noticed.
    rig.fake.fireIndexInt(rig.Handle(), "SensorChange", 1, 321);
    rig.fake.fireIndexInt(rig.Handle(), "InputChange", 0, 1);
    rig.Drain();
    rig.sink->triggers.clear();
    rig.Detach();
    EXPECT_FALSE(rig.Attached());
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0}));
    EXPECT_EQ(rig.component->R2L_GetInt(0, 2), 321);
    EXPECT_TRUE(rig.component->R2L_GetBoolean(0, 3));

    // The handle stays open: the board attaches again without a trigger.
    rig.Attach(54);
    EXPECT_TRUE(rig.Attached());
}

// Opening again drops the attached state itself, without waiting for a detach event. No drain is
// needed before the false appears, and the next attach event restores it.
TEST(PhidgetsBase, ATriggerWhileAttachedSendsFalseAtOnceAndTrueAgainOnTheNextAttach) {
    Rig0_0_4 rig(k0_0_4);
    rig.Open();
    rig.Attach(k0_0_4Id);
    ASSERT_TRUE(rig.Attached());
    rig.sink->triggers.clear();
    rig.Open();
    EXPECT_FALSE(rig.Attached());
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0}));
    rig.Attach(k0_0_4Id);
    EXPECT_TRUE(rig.Attached());
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 0}));
}

// A new link on a device input is applied at once, without a trigger, provided a board is
// attached. A link on input 0 creates no handle, since opening takes a trigger.
TEST(PhidgetsBase, LinkingInputZeroDoesNotOpenButLinkingADeviceInputWhileAttachedApplies) {
    Rig0_0_4 rig(k0_0_4);
    rig.LinkAndNotify(0);
    EXPECT_EQ(rig.Handle(), nullptr);
    EXPECT_EQ(rig.Log(), "");

    rig.Open();
    rig.Attach(k0_0_4Id);
    rig.fake.Reset();
    rig.bools[4] = true;
    rig.LinkAndNotify(4);
    EXPECT_EQ(rig.Log(), "CPhidgetInterfaceKit_setOutputState(h,2,1)\n");
}

// Stop closes the handle only if a board is attached, and clears the attached state without
// sending output 0. Starting again makes no library call, so the device stays closed until it is
// opened again.
TEST(PhidgetsBase, StopClosesOnlyAnAttachedDeviceAndSendsNothing) {
    {
        Rig0_0_4 rig(k0_0_4);
        rig.Open();
        rig.Attach(k0_0_4Id);
        rig.fake.Reset();
        rig.sink->triggers.clear();
        rig.component->Stop();
        EXPECT_EQ(rig.Log(), "CPhidget_close(h)\n");
        EXPECT_FALSE(rig.Attached());
        EXPECT_TRUE(rig.sink->triggers.empty());
        rig.fake.Reset();
        rig.component->Start();
        EXPECT_EQ(rig.Log(), "") << "start does not open";
    }
    {
        // Opened, not attached: Stop leaves the handle open, and a later attach is handled.
        Rig0_0_4 rig(k0_0_4);
        rig.Open();
        rig.fake.Reset();
        rig.component->Stop();
        EXPECT_EQ(rig.Log(), "");
        rig.Attach(k0_0_4Id);
        EXPECT_TRUE(rig.Attached());
    }
}

TEST(PhidgetsBase, TheLoadEndSendsEveryOutputInOrder) {
    Rig2_2_2 rig(k2_2_2);
    rig.component->OnLoaded();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(rig.Attached());
}

// What is torn down depends on the state: an attached device is closed and then deleted, a handle
// that was only opened is deleted without a close, and a component never opened makes no call at
// all.
TEST(PhidgetsBase, DestructionClosesAnAttachedDeviceThenDeletesTheHandle) {
    std::string attachedLog, openedLog, untouchedLog;
    {
        Rig0_0_4 rig(k0_0_4);
        rig.Open();
        rig.Attach(k0_0_4Id);
        // The handle is saved now because the component that holds it is gone by the time the log
        // is read.
        void* handle = rig.Handle();
        rig.fake.Reset();
        // Removing the component hands back its ownership, and the reset destroys it inside this
        // scope while the fake still records.
        rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
        attachedLog = rig.fake.Log(handle);
    }
    EXPECT_EQ(attachedLog, "CPhidget_close(h)\nCPhidget_delete(h)\n");
    {
        Rig0_0_4 rig(k0_0_4);
        rig.Open();
        void* handle = rig.Handle();
        rig.fake.Reset();
        rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
        openedLog = rig.fake.Log(handle);
    }
    EXPECT_EQ(openedLog, "CPhidget_delete(h)\n");
    {
        Rig0_0_4 rig(k0_0_4);
        rig.fake.Reset();
        rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
        untouchedLog = rig.fake.Calls();
    }
    EXPECT_EQ(untouchedLog, "") << "no handle, no call";
}

// Both rigs are built with "none" in place of a library. Every path that would otherwise call it
// must then do nothing: opening, a linked input, Stop and an attach event.
TEST(PhidgetsBase, WithoutTheLibraryNothingHappensAndTheMessageShowsOncePerProcess) {
    Rig0_0_4 rig(k0_0_4, {3}, "none");
    PhidgetsRig<CInstPhidgets2_2_2> other(k2_2_2, {}, "none");
    rig.bools[3] = true;
    rig.Open();
    other.Open();
    rig.Trigger(3);
    rig.component->Stop();
    // No library can raise an attach here, so the event that its handler would post is handed over
    // directly. Without a handle it must not set the attached state.
    SyncEventBool attached(true, PhidgetsAttachedTag);
    rig.component->HandleSyncEvent(&attached);
    EXPECT_EQ(rig.Handle(), nullptr);
    EXPECT_FALSE(rig.Attached());
    EXPECT_EQ(rig.fake.Calls(), "");
    CString message;
    qm::resources::LoadResourceString(19215, message);
    // The second rig's sink is the one that records.
    ASSERT_EQ(other.messages.MessageBoxes().size(), 1u);
    EXPECT_EQ(other.messages.MessageBoxes()[0].text, message);
}
