/*
 * Drives the pad component with virtual controllers in place of real hardware. The fixture holds
 * the values the component pulls from its inputs, so a test sets them, triggers an input, calls
 * Tick() to poll the pad, then reads the outputs and the log of fired ones. That log is consumed
 * through a cursor, so the place of each Fired() call decides which step a comparison covers. The
 * last test runs without the fixture, with the driver folder pointed elsewhere before the
 * component exists.
 */
#include "components/io/devices/CInstXBox360.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "core/DriverDllMask.h"
#include "platform/ResourceTable.h"
#include "support/CapturingMessageSink.h"
#include "support/VirtualControllers.h"
#include "support/WiredComponent.h"

using namespace qm::test;

namespace {

// Input 0 is read as an int, input 1 as a bool and the two motor inputs as floats.
enum Input { kIndexIn = 0, kConnectIn = 1, kLeftMotorIn = 2, kRightMotorIn = 3 };
// Outputs 1 to 14 are the buttons, 15 to 18 the stick axes, 19 and 20 the triggers. kOutputs is
// the count, not an output, and bounds the loops below.
enum Output { kConnectedOut = 0, kFirstStickOut = 15, kLeftTriggerOut = 19, kRightTriggerOut = 20, kOutputs = 21 };

class XBoxComponent : public ::testing::Test {
protected:
    XBoxComponent() {
        // The map's operator[] gives 0.0 for an input that no test has set, so both motors read as
        // off by default.
        rig.source->onGetFloat = [this](TriggerId, WORD index) { return floats[index]; };
    }
    void SetUp() override {
        ASSERT_TRUE(pads.Ready()) << pads.Error();
        // The tests connect by index and expect the first virtual pad at 0. A skip here keeps the
        // test body from running.
        if (pads.AlreadyAttached() > 0) GTEST_SKIP() << "this machine has controllers of its own; the slots would differ";
    }
    void TearDown() override { EXPECT_EQ(pads.Error(), "") << "every pad attached"; }
    CInstXBox360& Pad() { return *rig.component; }
    // Index and flag are in place before the trigger, because the component asks for them while it
    // handles it.
    void Connect(int index) {
        rig.ints[kIndexIn] = index;
        rig.bools[kConnectIn] = true;
        rig.Trigger(kConnectIn);
    }
    bool Flag(WORD output) { return Pad().R2L_GetBoolean(Pad().NextTriggerId(), output); }
    float Value(WORD output) { return Pad().R2L_GetFloat(Pad().NextTriggerId(), output); }
    // The outputs that fired since the last call, in order.
    std::vector<WORD> Fired() {
        // With one trigger already seen and three recorded, this returns entries 1 and 2 and moves
        // the cursor to 3. A bare call therefore discards what happened so far.
        std::vector<WORD> fired;
        for (std::size_t i = seen; i < rig.sink->triggers.size(); ++i) fired.push_back(rig.sink->triggers[i].index);
        seen = rig.sink->triggers.size();
        return fired;
    }

    VirtualControllers pads;  // before the rig: the component's pad closes first
    WiredComponent<CInstXBox360> rig{CInstXBox360::kTypeId};
    std::map<WORD, float> floats;
    // Index of the first recorded trigger that Fired() has not returned yet.
    std::size_t seen = 0;
};

std::vector<WORD> AllOutputs() {
    std::vector<WORD> all;
    for (WORD output = 0; output < kOutputs; ++output) all.push_back(output);
    return all;
}

// Outputs 15 to 20, the six that the button test expects on a poll even though no axis moved.
std::vector<WORD> ValueOutputs() {
    std::vector<WORD> values;
    for (WORD output = kFirstStickOut; output < kOutputs; ++output) values.push_back(output);
    return values;
}

}  // namespace

TEST_F(XBoxComponent, ConnectsThePadOfTheIndexAndFiresOutputZero) {
    pads.AttachGamepad();
    Fired();
    Connect(0);
    EXPECT_TRUE(Flag(kConnectedOut));
    EXPECT_EQ(Fired(), std::vector<WORD>{kConnectedOut});
    EXPECT_EQ(GetComponentDriverDllMask(CInstXBox360::kTypeId), kDriverDllGameControllers);
}

TEST_F(XBoxComponent, AnIndexWithoutAPadLeavesItUnconnectedAndFiresOutputZero) {
    pads.AttachGamepad();
    Fired();
    // With one pad at index 0, these are the next index, one far beyond and a negative one. Output
    // 0 still fires for each, so a patch learns that the attempt failed.
    for (const int index : {1, 7, -1}) {
        Connect(index);
        EXPECT_FALSE(Flag(kConnectedOut)) << index;
        EXPECT_EQ(Fired(), std::vector<WORD>{kConnectedOut}) << index;
    }
}

TEST_F(XBoxComponent, EachButtonPressedAloneFiresOnlyItsOutput) {
    const int pad = pads.AttachGamepad();
    Connect(0);
    // Polls once with nothing pressed, so the first row starts from a released state.
    Pad().Tick();
    const struct {
        SDL_GameControllerButton button;
        WORD output;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 1},          {SDL_CONTROLLER_BUTTON_B, 2},
        {SDL_CONTROLLER_BUTTON_X, 3},          {SDL_CONTROLLER_BUTTON_Y, 4},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 5},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 6},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 7},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 8},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 9}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 10},
        {SDL_CONTROLLER_BUTTON_START, 11},     {SDL_CONTROLLER_BUTTON_BACK, 12},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 13}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 14},
    };
    // For button A the expected order is 1, then 15 to 20: the changed button first, the six
    // values after it. The Fired() at the top of each row drops the triggers left by the previous
    // release.
    for (const auto& row : cases) {
        Fired();
        pads.SetButton(pad, row.button, true);
        Pad().Tick();
        std::vector<WORD> expected{row.output};
        for (const WORD output : ValueOutputs()) expected.push_back(output);
        EXPECT_EQ(Fired(), expected) << row.output;
        for (WORD output = 1; output <= 14; ++output) EXPECT_EQ(Flag(output), output == row.output) << row.output;
        // Released before the next row, since the flag check above expects a single button to be
        // down.
        pads.SetButton(pad, row.button, false);
        Pad().Tick();
        EXPECT_FALSE(Flag(row.output));
    }
}

TEST_F(XBoxComponent, SticksRunFromMinusOneToOneUpPositiveAndTriggersToOne) {
    const int pad = pads.AttachGamepad();
    Connect(0);
    // Both ends of the raw range must give a full 1. Dividing -32768 by 32767 would give about
    // -1.00003, which EXPECT_FLOAT_EQ rejects. The Y axes change sign, because SDL counts down as
    // positive.
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 value;
        WORD output;
        float expected;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, 15, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 15, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 16, 1.0f},  // pushed up
        {SDL_CONTROLLER_AXIS_RIGHTX, 0, 17, 0.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, 18, -1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, kLeftTriggerOut, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, kRightTriggerOut, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768, kRightTriggerOut, 0.0f},
    };
    // Axis values stay set from row to row. The last row thus takes the right trigger from 1 back
    // to 0, which shows that the new value got through.
    for (const auto& row : cases) {
        pads.SetAxis(pad, row.axis, row.value);
        Pad().Tick();
        EXPECT_FLOAT_EQ(Value(row.output), row.expected) << row.output << " at " << row.value;
    }
}

TEST_F(XBoxComponent, MotorInputsAreClampedAndAppliedAtTheConnectWhenLinked) {
    const int pad = pads.AttachGamepad();
    // Set before the connect, which sends them: 1.5 is clamped to 1 and becomes 65535, -0.2 is
    // clamped to 0.
    floats[kLeftMotorIn] = 1.5f;
    floats[kRightMotorIn] = -0.2f;
    Connect(0);
    ASSERT_EQ(pads.Rumbles().size(), 1u) << "the linked motor inputs at the connect";
    EXPECT_EQ(pads.Rumbles()[0], (VirtualControllers::Rumble{pad, 65535, 0}));
    floats[kLeftMotorIn] = 0.0f;
    floats[kRightMotorIn] = 0.5f;
    // Only the right input is triggered, yet the rumble carries both motors, so the left one is
    // read again as 0. The right one gives 0.5 * 65535 = 32767.5, cut to 32767.
    rig.Trigger(kRightMotorIn);
    ASSERT_EQ(pads.Rumbles().size(), 2u);
    EXPECT_EQ(pads.Rumbles()[1], (VirtualControllers::Rumble{pad, 0, 32767}));
}

TEST_F(XBoxComponent, APadThatGoesOrInputOneFalseFiresEveryOutputOnceAndReadsFalse) {
    for (const bool unplug : {true, false}) {
        const int pad = pads.AttachGamepad();
        Connect(0);
        pads.SetButton(pad, SDL_CONTROLLER_BUTTON_A, true);
        pads.SetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        Pad().Tick();
        ASSERT_TRUE(Flag(1));
        Fired();
        // An unplugged pad is noticed at the next Tick(), while input 1 going false acts within
        // the trigger itself.
        if (unplug) {
            pads.Detach(pad);
            Pad().Tick();
        } else {
            rig.bools[kConnectIn] = false;
            rig.Trigger(kConnectIn);
        }
        EXPECT_EQ(Fired(), AllOutputs()) << (unplug ? "unplugged" : "input 1 false");
        EXPECT_FALSE(Flag(kConnectedOut));
        EXPECT_FALSE(Flag(1));
        EXPECT_EQ(Value(15), 0.0f);
        Pad().Tick();
        EXPECT_TRUE(Fired().empty()) << "nothing more once disconnected";
        pads.Detach(pad);
    }
}

TEST_F(XBoxComponent, StopKeepsThePadPolled) {
    const int pad = pads.AttachGamepad();
    Connect(0);
    Pad().Stop();
    // The press comes after Stop(), so output 2 can only turn true if polling goes on.
    pads.SetButton(pad, SDL_CONTROLLER_BUTTON_B, true);
    Pad().Tick();
    EXPECT_TRUE(Flag(kConnectedOut));
    EXPECT_TRUE(Flag(2));
}

TEST_F(XBoxComponent, TheInitialUpdateFiresEveryOutput) {
    Fired();
    // All 21 outputs fire in index order although no pad is connected.
    Pad().OnLoaded();
    EXPECT_EQ(Fired(), AllOutputs());
}

TEST(XBoxComponentWithoutSdl, NothingConnectsAndTheMessageShowsOnce) {
    SetDriverLibraryFolderForTests(std::string(QM_TEST_DRIVER_LIBRARIES) + "/none");
    CapturingMessageSink sink;
    {
        // The inner scope destroys the component before the driver folder is set back.
        WiredComponent<CInstXBox360> rig{CInstXBox360::kTypeId};
        rig.bools[kConnectIn] = true;
        rig.Trigger(kConnectIn);
        rig.Trigger(kConnectIn);
        EXPECT_FALSE(rig.component->R2L_GetBoolean(0, kConnectedOut));
        // Unlike an index without a pad, a connect without the library does not fire output 0.
        EXPECT_EQ(rig.SendsOn(kConnectedOut), 0);
    }
    CString message;
    qm::resources::LoadResourceString(19218, message);
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, message);
    SetDriverLibraryFolderForTests("");
}
