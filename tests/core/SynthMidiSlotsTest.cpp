/*
 * Checks how the engine maps MIDI devices to numbered slots, lends each slot to one listener at a
 * time and carries messages both ways. In the editing mode input slot 0 is the PC keyboard and
 * device n sits in slot n + 1; in the plug-in mode device n is slot n. The engine builds its
 * tables from the device layer, so the fake layer gets its devices before the engine is made.
 * While a device message is delivered, two process-wide values are raised: the navigator setting
 * and ExternalEventInProgress. Host MIDI takes another path, through a component in the root
 * module and the timed event queue, and goes back out through the plug-in wrapper.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <memory>
#include <vector>

#include "components/midiaudio/CInstMidiVstInput.h"
#include "components/midiaudio/CInstMidiVstOutput.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventQueue.h"
#include "core/ExternalEventScope.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"
#include "modules/CInstCustom.h"
#include "platform/MidiMessage.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"
#include "support/TimerHeldOff.h"

namespace {

constexpr int kEditing = 0;
constexpr int kPlugin = 2;
constexpr ConnectorTypeId kMidiType = 4;

// Samples the process-wide values inside the callback, because they are back to normal by the time
// a test could look at them.
class RecordingMidiInput : public IMidiInputListener {
public:
    void OnMidiMessage(MidiMessage* message) override {
        messages.push_back(*message);
        navigatorUpdatesDuring.push_back(GetPreferences().m_navigatorUpdates);
        externalEventDuring.push_back(ExternalEventInProgress);
        // Runs last, so a nested delivery started from here finds this message already recorded.
        if (onMessage) onMessage();
    }
    void OnDeviceListChanged() override { ++listChanges; }
    // Called with the slot number, not the device number, when an attached device can't be opened.
    void ReleaseDevice(int slot) override { released.push_back(slot); }

    std::vector<MidiMessage> messages;
    std::vector<int> navigatorUpdatesDuring;
    std::vector<bool> externalEventDuring;
    std::function<void()> onMessage;
    int listChanges = 0;
    std::vector<int> released;
};

class RecordingMidiOutput : public IMidiOutputListener {
public:
    void OnDeviceListChanged() override { ++listChanges; }
    void ReleaseDevice(int slot) override { released.push_back(slot); }
    int listChanges = 0;
    std::vector<int> released;
};

// 0xB0 is the control change status. The controller's number and value follow as the two data
// bytes.
MidiMessage Controller(int number, int value) {
    MidiMessage message;
    message.InitShort(0xB0, 3, number, value);
    return message;
}

// Puts the process-wide "Navigator Updates" back after a test.
class ScopedNavigatorUpdates {
public:
    // The old value is read in the initialiser, before the body overwrites it.
    explicit ScopedNavigatorUpdates(int value) : m_old(GetPreferences().m_navigatorUpdates) {
        GetPreferences().m_navigatorUpdates = value;
    }
    ~ScopedNavigatorUpdates() { GetPreferences().m_navigatorUpdates = m_old; }

private:
    std::int32_t m_old;
};

// --- Tables

struct TableCase {
    // A case is the run mode and the numbers of devices, followed by the slot counts expected from
    // them.
    int runMode;
    int inputDevices;
    int outputDevices;
    int inputCount;
    int outputCount;
};

class MidiTables : public ::testing::TestWithParam<TableCase> {};

// Inputs are the devices plus one for the PC keyboard when editing, outputs just the devices, and
// both stop at 101. Three input devices give 4 slots when editing and 3 in the plug-in.
TEST_P(MidiTables, CountsFollowTheDevicesAndTheRunModeCappedAt101) {
    const TableCase& c = GetParam();
    qm::test::ScopedRunMode mode(c.runMode);
    FakeMidiDeviceLayer devices;
    devices.AddNumberedDevices(c.inputDevices, c.outputDevices);
    CSynth synth;
    EXPECT_EQ(synth.Midi().GetMidiInputCount(), c.inputCount);
    EXPECT_EQ(synth.Midi().GetMidiOutputCount(), c.outputCount);
    std::vector<CString> names;
    synth.Midi().GetMidiInputNames(names);
    ASSERT_EQ(static_cast<int>(names.size()), c.inputCount);
    const int first = c.runMode == kEditing ? 1 : 0;
    if (first == 1) {
        EXPECT_EQ(names[0], CString("PC Keyboard"));
    }
    // Slot s shows device s - first. With 120 devices when editing, the last slot checked is 100,
    // which holds device 99; the devices after it get no slot.
    for (int s = first; s < c.inputCount; ++s) EXPECT_EQ(names[s], devices.inputNames[s - first]) << s;
    // Slots past the count are unnamed and never free.
    for (int s = c.inputCount; s < SynthMidiSlots::kMidiSlotCount; ++s) {
        EXPECT_TRUE(synth.Midi().GetMidiInputSlots()[s].name.IsEmpty());
        EXPECT_FALSE(synth.Midi().GetMidiInputSlots()[s].available);
    }
    // The count is the first index past the used slots. For a full table this asks about slot 101,
    // which must be answered with false as well.
    EXPECT_FALSE(synth.Midi().IsMidiInputFree(c.inputCount));
    EXPECT_FALSE(synth.Midi().IsMidiOutputFree(c.outputCount));
}

// The last case sits right on the limit: 100 inputs plus the PC keyboard fill 101 slots, and 101
// outputs fit without one being dropped.
INSTANTIATE_TEST_SUITE_P(Devices, MidiTables,
                         ::testing::Values(TableCase{kEditing, 0, 0, 1, 0}, TableCase{kPlugin, 0, 0, 0, 0},
                                           TableCase{kEditing, 3, 2, 4, 2}, TableCase{kPlugin, 3, 2, 3, 2},
                                           TableCase{kEditing, 120, 120, 101, 101},
                                           TableCase{kPlugin, 120, 120, 101, 101},
                                           TableCase{kEditing, 100, 101, 101, 101}));

TEST(MidiTablesNames, ANamelessDeviceListsAsNotAvailableAndCannotBeTaken) {
    qm::test::ScopedRunMode mode(kEditing);
    FakeMidiDeviceLayer devices;
    // These become slots 1, 2 and 3. The nameless device keeps its slot, so the device after it
    // doesn't move to another number.
    devices.inputNames = {"Keys", "", "Pads"};
    devices.outputNames = {""};
    CSynth synth;
    std::vector<CString> names;
    synth.Midi().GetMidiInputNames(names);
    EXPECT_EQ(names, (std::vector<CString>{"PC Keyboard", "Keys", "<not available>", "Pads"}));
    // The same vector is passed again and ends up with one entry, so the call replaces the
    // contents and doesn't append.
    synth.Midi().GetMidiOutputNames(names);
    EXPECT_EQ(names, (std::vector<CString>{"<not available>"}));
    RecordingMidiInput listener;
    EXPECT_FALSE(synth.Midi().IsMidiInputFree(2));
    EXPECT_FALSE(synth.Midi().AttachMidiInputListener(2, &listener));
    // The refusal comes before any attempt to open the device.
    EXPECT_TRUE(devices.openedInputs.empty());
}

TEST(MidiTablesNames, WithoutADeviceLayerThereAreNoDevices) {
    qm::test::ScopedRunMode mode(kEditing);
    // Makes sure that no earlier test has left its device layer installed, which would change the
    // counts below.
    ASSERT_EQ(GetMidiDeviceLayer(), nullptr);
    CSynth synth;
    EXPECT_EQ(synth.Midi().GetMidiInputCount(), 1);
    EXPECT_EQ(synth.Midi().GetMidiOutputCount(), 0);
    RecordingMidiInput listener;
    // The PC keyboard needs no device, so its slot can be taken even without a device layer.
    EXPECT_TRUE(synth.Midi().AttachMidiInputListener(0, &listener));
}

TEST(MidiTablesNames, TheEngineLeavesTheDeviceLayerWhenItGoes) {
    FakeMidiDeviceLayer devices;
    // Kept only to compare addresses. The engine is gone by the time it is used, so it must not be
    // dereferenced.
    IMIDIInReceiver* receiver;
    {
        CSynth synth;
        receiver = &synth.Midi();
    }
    ASSERT_EQ(devices.detached.size(), 1u);
    EXPECT_EQ(devices.detached[0], receiver);
}

// --- Attachment

class MidiAttach : public ::testing::Test {
protected:
    MidiAttach() : mode(kEditing) {
        devices.AddNumberedDevices(3, 2);
        // The engine is held by pointer so that it can be built here, after the devices were
        // added. A plain member would be built before this body and would find no devices.
        synth = std::make_unique<CSynth>();
        // Registers for device list notices, which is separate from holding a slot. The second
        // listener is not registered, so a test counts notices on this one.
        synth->Listeners().AddMidiInputListener(&first);
        synth->Listeners().AddMidiOutputListener(&output);
    }

    qm::test::ScopedRunMode mode;
    FakeMidiDeviceLayer devices;
    std::unique_ptr<CSynth> synth;
    RecordingMidiInput first, second;
    RecordingMidiOutput output, otherOutput;
};

TEST_F(MidiAttach, SameListenerTwiceIsTrueTwiceOpensOnceAndNotifiesOnce) {
    EXPECT_TRUE(synth->Midi().AttachMidiInputListener(2, &first));
    // A repeated attach by the holder is a success that does nothing: no second opening and no
    // second notice.
    EXPECT_TRUE(synth->Midi().AttachMidiInputListener(2, &first));
    EXPECT_EQ(first.listChanges, 1);
    ASSERT_EQ(devices.openedInputs.size(), 1u);
    // Slot 2 is device 1 behind the PC keyboard; the engine's MIDI part is the receiver.
    EXPECT_EQ(devices.openedInputs[0].second, 1);
    EXPECT_EQ(devices.openedInputs[0].first, static_cast<IMIDIInReceiver*>(&synth->Midi()));
    EXPECT_FALSE(synth->Midi().IsMidiInputFree(2));

    EXPECT_TRUE(synth->Midi().AttachMidiOutputListener(1, &output));
    EXPECT_TRUE(synth->Midi().AttachMidiOutputListener(1, &output));
    EXPECT_EQ(output.listChanges, 1);
    // Outputs have no PC keyboard in front, so output slot 1 is device 1.
    EXPECT_EQ(devices.openedOutputs, std::vector<int>{1});
}

TEST_F(MidiAttach, ThePcKeyboardSlotOpensNoDevice) {
    EXPECT_TRUE(synth->Midi().AttachMidiInputListener(0, &first));
    EXPECT_TRUE(devices.openedInputs.empty());
    // This answer depends on slot 0 having a listener.
    EXPECT_TRUE(synth->Midi().IsPcKeyboardMidiActive());
}

TEST_F(MidiAttach, OutOfRangeTakenOrFailingSlotsRefuseAndLeaveTheSlotFree) {
    // Three devices and the PC keyboard make 0 to 3 the valid input slots, so 4 is the first one
    // out of range.
    for (int slot : {-1, 4, 101, 1000}) EXPECT_FALSE(synth->Midi().AttachMidiInputListener(slot, &first)) << slot;
    for (int slot : {-1, 2}) EXPECT_FALSE(synth->Midi().AttachMidiOutputListener(slot, &output)) << slot;

    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(1, &first));
    EXPECT_FALSE(synth->Midi().AttachMidiInputListener(1, &second));

    // The fake layer counts devices, not slots: failing input device 2 is slot 3, while failing
    // output device 0 is slot 0.
    devices.failingInputs.insert(2);
    devices.failingOutputs.insert(0);
    const int changesBefore = first.listChanges;
    EXPECT_FALSE(synth->Midi().AttachMidiInputListener(3, &second));
    // A failed opening must not leave the slot marked as taken, or nobody could attach to it
    // later.
    EXPECT_TRUE(synth->Midi().IsMidiInputFree(3));
    EXPECT_FALSE(synth->Midi().AttachMidiOutputListener(0, &output));
    EXPECT_TRUE(synth->Midi().IsMidiOutputFree(0));
    // A failed attach changes nothing in the list, so it sends no notice.
    EXPECT_EQ(first.listChanges, changesBefore);
    // Slot 2 is free and its device would open, so the null listener alone causes the refusal.
    EXPECT_FALSE(synth->Midi().AttachMidiInputListener(2, nullptr));
}

TEST_F(MidiAttach, DetachNeedsTheHoldingListenerAndNotifies) {
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(1, &first));
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(3, &first));
    // Three ways to fail: the slot belongs to another listener, the slot is out of range, or
    // nobody holds it.
    EXPECT_FALSE(synth->Midi().DetachMidiInputListener(1, &second));
    EXPECT_FALSE(synth->Midi().DetachMidiInputListener(-1, &first));
    EXPECT_FALSE(synth->Midi().DetachMidiInputListener(2, &first));
    const int before = first.listChanges;
    EXPECT_TRUE(synth->Midi().DetachMidiInputListener(1, &first));
    EXPECT_EQ(first.listChanges, before + 1);
    EXPECT_TRUE(synth->Midi().IsMidiInputFree(1));
    // The same listener also holds slot 3, and detaching it from slot 1 leaves that hold alone.
    EXPECT_FALSE(synth->Midi().IsMidiInputFree(3));

    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(2, &first));
    // The listener holds slots 2 and 3 at this point and loses both in one call. A second call has
    // nothing to release and returns false.
    EXPECT_TRUE(synth->Midi().DetachMidiInputListenerAll(&first));
    EXPECT_TRUE(synth->Midi().IsMidiInputFree(2));
    EXPECT_TRUE(synth->Midi().IsMidiInputFree(3));
    EXPECT_FALSE(synth->Midi().DetachMidiInputListenerAll(&first));

    ASSERT_TRUE(synth->Midi().AttachMidiOutputListener(0, &output));
    // The slot is held, but by the other listener, so it stays taken for the next call to free.
    EXPECT_FALSE(synth->Midi().DetachMidiOutputListener(0, &otherOutput));
    EXPECT_TRUE(synth->Midi().DetachMidiOutputListenerAll(&output));
    EXPECT_TRUE(synth->Midi().IsMidiOutputFree(0));
}

TEST_F(MidiAttach, PluginStartReleasesListenersWhoseDeviceFailsToOpen) {
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(1, &first));
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(2, &second));
    ASSERT_TRUE(synth->Midi().AttachMidiOutputListener(1, &output));
    // Drops the openings made by the attach calls, so that only those of OpenAttachedMidiDevices
    // are counted.
    devices.openedInputs.clear();
    // Input device 1 is slot 2, the one held by the second listener.
    devices.failingInputs.insert(1);
    devices.failingOutputs.insert(1);
    // Opens the device of each held slot again. Where that fails, the listener is told through
    // ReleaseDevice and the slot becomes free, so no listener goes on holding a dead device.
    synth->Midi().OpenAttachedMidiDevices();
    ASSERT_EQ(devices.openedInputs.size(), 1u);
    EXPECT_EQ(devices.openedInputs[0].second, 0);
    EXPECT_TRUE(first.released.empty());
    // The listener gets its slot number 2, although the device that failed is number 1.
    EXPECT_EQ(second.released, std::vector<int>{2});
    EXPECT_EQ(output.released, std::vector<int>{1});
    EXPECT_TRUE(synth->Midi().IsMidiInputFree(2));
    EXPECT_TRUE(synth->Midi().IsMidiOutputFree(1));
    EXPECT_FALSE(synth->Midi().IsMidiInputFree(1));
}

TEST_F(MidiAttach, SendingChecksTheSlotRangeAndAnswersWhatTheDeviceLayerAnswers) {
    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    // Two output devices give slots 0 and 1, so -1 and 2 are the nearest values outside the range.
    EXPECT_FALSE(synth->Midi().SendMidiOut(-1, note));
    EXPECT_FALSE(synth->Midi().SendMidiOut(2, note));
    EXPECT_TRUE(synth->Midi().SendMidiOut(1, note));
    ASSERT_EQ(devices.sent.size(), 1u);
    EXPECT_EQ(devices.sent[0].first, 1);
    EXPECT_EQ(devices.sent[0].second, note);
    // The slot is valid here and the device layer refuses the message, so false does not always
    // mean a bad slot.
    devices.failingSends.insert(0);
    EXPECT_FALSE(synth->Midi().SendMidiOut(0, note));
    EXPECT_EQ(devices.sent.size(), 1u);
}

// --- MIDI from devices

TEST_F(MidiAttach, DeviceMidiReachesTheSlotBehindThePcKeyboardAndNothingOutOfRange) {
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(0, &first));
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(2, &second));
    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    // The slot is device + 1, which makes the edges matter. Device -1 would land on slot 0 and
    // reach the PC keyboard's listener, and adding one to 2147483647 would overflow an int. The
    // smallest int is written as a subtraction because its digits alone don't fit in an int.
    for (int device : {-1, 3, 4, 1000, -2147483647 - 1, 2147483647}) synth->Midi().ReceiveMidi(device, &note);
    // Device 0 is a valid number, so this call tests the null message and not the range.
    synth->Midi().ReceiveMidi(0, nullptr);
    EXPECT_TRUE(first.messages.empty());
    EXPECT_TRUE(second.messages.empty());
    // Device 1 goes to slot 2, so only the second listener may get the note.
    synth->Midi().ReceiveMidi(1, &note);
    ASSERT_EQ(second.messages.size(), 1u);
    EXPECT_EQ(second.messages[0], note);
    EXPECT_TRUE(first.messages.empty());
    // No listener on slot 1: dropped.
    synth->Midi().ReceiveMidi(0, &note);
    EXPECT_EQ(second.messages.size(), 1u);
}

TEST(MidiFromDevices, InThePluginTheDeviceIsTheSlot) {
    qm::test::ScopedRunMode mode(kPlugin);
    FakeMidiDeviceLayer devices;
    devices.AddNumberedDevices(2, 0);
    CSynth synth;
    RecordingMidiInput listener;
    ASSERT_TRUE(synth.Midi().AttachMidiInputListener(0, &listener));
    EXPECT_EQ(devices.openedInputs.at(0).second, 0);
    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    synth.Midi().ReceiveMidi(0, &note);
    EXPECT_EQ(listener.messages.size(), 1u);
    // The two devices are 0 and 1, so device 2 is the first that has no slot.
    synth.Midi().ReceiveMidi(2, &note);
    EXPECT_EQ(listener.messages.size(), 1u);
}

TEST_F(MidiAttach, Controller120ResetsWhateverItsValueThenOnlyOnceUntilRearmed) {
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(1, &first));
    // The value is 64 and not the usual 0, to show that the reset depends on the controller number
    // alone.
    MidiMessage allSoundOff = Controller(120, 64);
    synth->Midi().ReceiveMidi(0, &allSoundOff);
    EXPECT_TRUE(synth->GetRuntime().m_allSoundOffLatch);
    // The reset doesn't use up the message; the listener still receives it.
    EXPECT_EQ(first.messages.size(), 1u);
    // The latch is set, so another reset is refused until RearmAllSoundOff clears it.
    EXPECT_FALSE(synth->AllSoundOff());
    synth->RearmAllSoundOff();
    // The neighbouring controller must not trigger the reset. The latch stays clear, so the direct
    // call below succeeds again.
    MidiMessage otherController = Controller(121, 0);
    synth->Midi().ReceiveMidi(0, &otherController);
    EXPECT_FALSE(synth->GetRuntime().m_allSoundOffLatch);
    EXPECT_TRUE(synth->AllSoundOff());
}

TEST(MidiAllSoundOff, ResetClearsTheVoicesOnce) {
    struct Voices : IPolySectionOwner {
        void ClearVoices() override { ++clears; }
        int clears = 0;
    } voices;
    CSynth synth;
    synth.Listeners().AddVoicesToPoly(&voices);
    EXPECT_TRUE(synth.AllSoundOff());
    EXPECT_FALSE(synth.AllSoundOff());
    // The second call returned false and must not have reached the voices either.
    EXPECT_EQ(voices.clears, 1);
    // The engine was declared later and is destroyed before the voices, but it is still told to
    // forget them first.
    synth.Listeners().RemoveVoicesToPoly(&voices);
}

TEST_F(MidiAttach, DeviceDeliveryHoldsNavigatorUpdatesAtTwoAndRestoresIt) {
    ScopedNavigatorUpdates navigator(0);
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(1, &first));
    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    synth->Midi().ReceiveMidi(0, &note);
    // The setting is raised to at least 2 for the length of the callback: 0 and 1 become 2, while
    // 3 stays 3.
    EXPECT_EQ(first.navigatorUpdatesDuring, std::vector<int>{2});
    EXPECT_EQ(first.externalEventDuring, std::vector<bool>{true});
    EXPECT_EQ(GetPreferences().m_navigatorUpdates, 0);
    EXPECT_FALSE(ExternalEventInProgress);

    // A higher setting is left alone.
    GetPreferences().m_navigatorUpdates = 3;
    synth->Midi().ReceiveMidi(0, &note);
    EXPECT_EQ(first.navigatorUpdatesDuring.back(), 3);
    EXPECT_EQ(GetPreferences().m_navigatorUpdates, 3);
}

TEST_F(MidiAttach, ADeliveryInsideAnotherLeavesTheRaisedSettingToTheOuterOne) {
    ScopedNavigatorUpdates navigator(1);
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(1, &first));
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(2, &second));
    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    // Start values that differ from the expected ones, so the checks fail if the nested call never
    // runs.
    int afterInner = -1;
    bool externalAfterInner = false;
    first.onMessage = [&] {
        // Device 1 delivers to slot 2 while the delivery for slot 1 is still on the stack.
        synth->Midi().ReceiveMidi(1, &note);
        afterInner = GetPreferences().m_navigatorUpdates;
        externalAfterInner = ExternalEventInProgress;
    };
    synth->Midi().ReceiveMidi(0, &note);
    EXPECT_EQ(second.navigatorUpdatesDuring, std::vector<int>{2});
    // The inner delivery has ended by now. Had it restored 1, the rest of the outer delivery would
    // run with the lower setting.
    EXPECT_EQ(afterInner, 2);
    EXPECT_TRUE(externalAfterInner);
    EXPECT_EQ(GetPreferences().m_navigatorUpdates, 1);
    EXPECT_FALSE(ExternalEventInProgress);
}

TEST(MidiExternalEventScope, OverlappingDeliveriesRestoreOnlyWhenTheLastEnds) {
    ScopedNavigatorUpdates navigator(0);
    // Two devices on two threads: the first to start ends first.
    auto deviceA = std::make_unique<ExternalEventScope>(true);
    // A scope made with false marks an external event but doesn't hold the navigator setting. That
    // is why the setting can go back to 0 below while the flag is still up.
    auto host = std::make_unique<ExternalEventScope>(false);
    auto deviceB = std::make_unique<ExternalEventScope>(true);
    // If each scope put back the value it had seen, A would restore 0 while B still runs, and B
    // would then restore 2 for good. The old value may return only when the last holding scope
    // ends.
    deviceA.reset();
    EXPECT_EQ(GetPreferences().m_navigatorUpdates, 2);
    EXPECT_TRUE(ExternalEventInProgress);
    deviceB.reset();
    EXPECT_EQ(GetPreferences().m_navigatorUpdates, 0);
    EXPECT_TRUE(ExternalEventInProgress);
    host.reset();
    EXPECT_FALSE(ExternalEventInProgress);
}

TEST_F(MidiAttach, TwoDevicesDeliveringAtOnceLeaveNothingRaised) {
    ScopedNavigatorUpdates navigator(1);
    // The counter is atomic because the callbacks run on the delivering threads while the engine
    // is shared between them.
    struct CountingInput : IMidiInputListener {
        void OnMidiMessage(MidiMessage*) override { ++messages; }
        std::atomic<int> messages{0};
    } a, b;
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(1, &a));
    ASSERT_TRUE(synth->Midi().AttachMidiInputListener(2, &b));
    constexpr int kPerDevice = 2000;
    // Each thread builds its own message, since ReceiveMidi takes a pointer to a message that
    // isn't const.
    auto deliver = [this](int device) {
        MidiMessage note;
        note.InitShort(0x90, 1, 60, 100);
        for (int i = 0; i < kPerDevice; ++i) synth->Midi().ReceiveMidi(device, &note);
    };
    // These threads hide the fixture's listeners of the same names within this test.
    std::thread first(deliver, 0), second(deliver, 1);
    first.join();
    second.join();
    EXPECT_EQ(a.messages, kPerDevice);
    EXPECT_EQ(b.messages, kPerDevice);
    // After 4000 overlapping deliveries the setting must be exactly the old one. A single lost
    // step in the bookkeeping would leave it at 2 or drop it too early.
    EXPECT_EQ(GetPreferences().m_navigatorUpdates, 1);
    EXPECT_FALSE(ExternalEventInProgress);
}

// --- Host MIDI

class HostMidi : public ::testing::Test {
protected:
    // The component gets two inputs and one output of the MIDI type, so the tests can link one
    // host input to more than one pin. The root module owns it and top only points to it.
    HostMidi() : mode(kPlugin) {
        top = static_cast<ScriptedComponent*>(root()->GetContents().AddComponent(
            std::make_unique<ScriptedComponent>(&synth, root())));
        top->AddInput(kMidiType);
        top->AddInput(kMidiType);
        top->AddOutput(kMidiType);
    }
    CInstCustom* root() { return synth.GetRootModule(); }

    qm::test::ScopedRunMode mode;
    // The tests take events from the queue themselves, so nothing else may run them first.
    qm::test::TimerHeldOff timerOff;
    CSynth synth;
    ScriptedComponent* top;
};

TEST_F(HostMidi, TheInputComponentIsMadeOnceAtOneTenLabelledAndLinkedToEachPin) {
    EXPECT_FALSE(synth.Midi().HasVstMidiInput());
    // The first call creates the component, puts it at the end of the root module's list and links
    // it to the pin.
    synth.Midi().ConnectHostMidiInput(&top->In(0), "MIDI In");
    ASSERT_TRUE(synth.Midi().HasVstMidiInput());
    CInst* input = synth.Midi().GetVstMidiInput();
    EXPECT_EQ(input->GetTypeId(), 6);
    EXPECT_EQ(input->GetX(), 1);
    EXPECT_EQ(input->GetY(), 10);
    EXPECT_EQ(input->GetLabel(), CString("MIDI In"));
    EXPECT_EQ(input->GetParent(), root());
    EXPECT_EQ(root()->GetContents().GetComponents().back().get(), input);
    // The second call finds the component in place and only adds a link. The new label is ignored,
    // so the first one stays.
    synth.Midi().ConnectHostMidiInput(&top->In(1), "Second");
    EXPECT_EQ(synth.Midi().GetVstMidiInput(), input);
    EXPECT_EQ(input->GetLabel(), CString("MIDI In"));
    EXPECT_EQ(top->In(0).GetLinks().size(), 1u);
    EXPECT_EQ(top->In(1).GetLinks().size(), 1u);

    // The component's destructor makes the engine forget it.
    root()->GetContents().RemoveComponent(input).reset();
    // RemoveComponent hands back ownership, and the reset above destroys the component at once.
    // Without the engine's forgetting it, GetVstMidiInput would return a dangling pointer.
    EXPECT_FALSE(synth.Midi().HasVstMidiInput());
}

TEST_F(HostMidi, TheOutputComponentIsType331LinkedFromThePin) {
    synth.Midi().ConnectHostMidiOutput(&top->Out(0), "MIDI Out");
    ASSERT_TRUE(synth.Midi().HasVstMidiOutput());
    CInst* output = synth.Midi().GetVstMidiOutput();
    EXPECT_NE(dynamic_cast<CInstMidiVstOutput*>(output), nullptr);
    EXPECT_EQ(output->GetX(), 1);
    EXPECT_EQ(output->GetY(), 10);
    EXPECT_EQ(output->GetLabel(), CString("MIDI Out"));
    EXPECT_EQ(top->Out(0).GetLinks().size(), 1u);
    // Only the registered component can clear the entry. A call with some other component is
    // ignored.
    synth.Midi().ClearVstMidiOutput(top);
    EXPECT_TRUE(synth.Midi().HasVstMidiOutput());
    synth.Midi().ClearVstMidiOutput(output);
    EXPECT_FALSE(synth.Midi().HasVstMidiOutput());
}

TEST_F(HostMidi, DeletingTheOutputComponentMakesTheEngineForgetIt) {
    synth.Midi().ConnectHostMidiOutput(&top->Out(0), "MIDI Out");
    ASSERT_TRUE(synth.Midi().HasVstMidiOutput());
    // The pointer comes from the engine itself and is invalid after the reset, so the test can
    // only ask whether the engine still has a component.
    root()->GetContents().RemoveComponent(synth.Midi().GetVstMidiOutput()).reset();
    EXPECT_FALSE(synth.Midi().HasVstMidiOutput());
}

TEST_F(HostMidi, HostMidiIsPostedAsAnIndependentCopyForOutputZero) {
    synth.Midi().ConnectHostMidiInput(&top->In(0), "MIDI In");
    const BYTE bytes[] = {0xF0, 0x7E, 0x01, 0xF7};
    MidiMessage sysex;
    auto block = std::make_unique<BYTE[]>(sizeof bytes);
    std::copy(bytes, bytes + sizeof bytes, block.get());
    sysex.InitSysex(std::move(block), sizeof bytes);
    // A separate copy taken before the bytes are wiped below. It is what the delivered message is
    // compared with.
    const MidiMessage original = sysex;
    synth.Midi().ReceiveHostMidi(sysex);
    // The host reuses its buffer at once.
    std::fill(sysex.sysex.get(), sysex.sysex.get() + sizeof bytes, BYTE{0});

    // The limit lies far in the future, so whatever is queued counts as due.
    std::unique_ptr<CTimedEventBase> event = synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(event, nullptr);
    // The event carries the engine's current event time, so it is not delayed.
    EXPECT_EQ(event->time, synth.GetEventTime());
    // Nothing reaches the linked component until the event runs. By then the sender's bytes are
    // zero, so the event must have its own copy of them.
    event->Execute();
    ASSERT_EQ(top->midiPushes.size(), 1u);
    EXPECT_EQ(top->midiPushes[0].message, original);
    EXPECT_EQ(top->midiPushes[0].index, 0);
}

TEST_F(HostMidi, HostController120ResetsAndStillReachesTheSchematic) {
    synth.Midi().ConnectHostMidiInput(&top->In(0), "MIDI In");
    synth.Midi().ReceiveHostMidi(Controller(120, 0));
    EXPECT_TRUE(synth.GetRuntime().m_allSoundOffLatch);
    // The call has only queued the message, and the mark for an external event is already gone
    // when it returns.
    EXPECT_FALSE(ExternalEventInProgress);
    EXPECT_NE(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
}

TEST_F(HostMidi, WithoutTheComponentHostMidiGoesNowhere) {
    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    synth.Midi().ReceiveHostMidi(note);
    // Without a host input component there is nowhere to post to, so the queue stays empty.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
    // A component without an engine drops the message.
    CInstMidiVstInput loose(6, nullptr, nullptr, 0, 0);
    // The component was built with a null engine and a null parent, so it must give up before it
    // reaches for a queue.
    loose.PostHostMidi(note);
}

TEST_F(HostMidi, MidiForTheHostGoesToTheWrapper) {
    MidiMessage note;
    note.InitShort(0x80, 2, 61, 0);
    // No wrapper is set yet, so this message is dropped. The single message found later shows that
    // it wasn't kept for a wrapper set afterwards.
    synth.Midi().SendMidiToHost(note);
    FakeVstPlugin plugin;
    synth.HostWrapper().SetPluginWrapper(&plugin);
    synth.Midi().SendMidiToHost(note);
    ASSERT_EQ(plugin.sentMidi.size(), 1u);
    EXPECT_EQ(plugin.sentMidi[0], note);
    // The plug-in is a local and is destroyed before the fixture's engine, so the wrapper pointer
    // has to be cleared here.
    synth.HostWrapper().SetPluginWrapper(nullptr);
}

}  // namespace
