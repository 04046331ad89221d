/*
 * Checks CXInputController against virtual SDL gamepads: connecting to a slot, the XInput-style
 * state after a poll, the packet number, and the rumble calls that reach a pad. The fixture holds
 * the pads and one controller. A test attaches a pad, calls Connect with its slot, changes an
 * input and then calls Poll, because GetState shows the input as of the last poll. The last test
 * also uses CDirectInputDevices, to check that both layers report a poll made in the engine thread
 * role.
 */
#include "devices/controllers/CXInputController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPaths.h"
#include "devices/controllers/CDirectInputDevices.h"
#include "platform/drivers/DriverLibraries.h"
#include "support/ThreadRoleCheckRecorder.h"
#include "support/VirtualControllers.h"

using qm::test::VirtualControllers;

namespace {

class XInputPad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pads.Ready()) << pads.Error();
        // Slots are numbered in the order of attachment, so a real controller would take slot 0
        // away from the first virtual pad.
        if (pads.AlreadyAttached() > 0) GTEST_SKIP() << "this machine has controllers of its own; the slots would differ";
    }
    void TearDown() override { EXPECT_EQ(pads.Error(), "") << "every pad attached"; }

    // Declared first and so destroyed last: the controller goes while its pad still exists.
    VirtualControllers pads;
    CXInputController controller;
};

}  // namespace

TEST_F(XInputPad, AnIndexOutsideTheFourSlotsOrWithoutAPadLeavesItUnconnected) {
    // Checks the values next to both ends of 0 to 3 and two further out. A refused Connect leaves
    // the index at -1, and Poll then fails.
    for (const int index : {-1, 4, 5, 7}) {
        EXPECT_FALSE(controller.Connect(index)) << index;
        EXPECT_EQ(controller.GetControllerIndex(), -1) << index;
        EXPECT_FALSE(controller.Poll()) << index;
    }
    EXPECT_FALSE(controller.Connect(0)) << "no pad attached";
    EXPECT_EQ(controller.GetControllerIndex(), -1);
    pads.AttachGamepad();
    EXPECT_FALSE(controller.Poll()) << "unconnected: a pad attached later is not looked for";
    controller.SetVibration(1, 1);
    EXPECT_TRUE(pads.Rumbles().empty()) << "no vibration while unconnected";
    // The same object can connect after earlier refusals; a failed Connect leaves nothing behind
    // that blocks the next one.
    EXPECT_TRUE(controller.Connect(0));
    EXPECT_EQ(controller.GetControllerIndex(), 0);
    EXPECT_FALSE(controller.Connect(1)) << "one pad only";
}

TEST_F(XInputPad, EachButtonPressedAloneSetsOnlyItsBit) {
    const int pad = pads.AttachGamepad();
    ASSERT_TRUE(controller.Connect(0));
    // The bits are those of XInput's button mask. The comparison is for equality, so a second bit
    // set by the same button fails too. The guide button expects 0, although the poll itself must
    // succeed.
    const struct {
        SDL_GameControllerButton button;
        std::uint16_t bit;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
        {SDL_CONTROLLER_BUTTON_START, 0x0010},        {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
        {SDL_CONTROLLER_BUTTON_A, 0x1000},            {SDL_CONTROLLER_BUTTON_B, 0x2000},
        {SDL_CONTROLLER_BUTTON_X, 0x4000},            {SDL_CONTROLLER_BUTTON_Y, 0x8000},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0x0000},  // XInput does not report it
    };
    for (const auto& row : cases) {
        pads.SetButton(pad, row.button, true);
        ASSERT_TRUE(controller.Poll()) << row.button;
        EXPECT_EQ(controller.GetState().buttons, row.bit) << row.button;
        // Released and polled again, so that a bit that sticks is caught here and not in the next
        // row.
        pads.SetButton(pad, row.button, false);
        ASSERT_TRUE(controller.Poll());
        EXPECT_EQ(controller.GetState().buttons, 0) << row.button;
    }
}

TEST_F(XInputPad, SticksAreUpPositiveAndTriggersRunToFullByte) {
    const int pad = pads.AttachGamepad();
    ASSERT_TRUE(controller.Connect(0));
    ASSERT_TRUE(controller.Poll());
    // This polled state is the base for every row below; a row changes one field of a copy of it.
    XInputState rest = controller.GetState();
    EXPECT_EQ(rest.buttons, 0);
    EXPECT_EQ(rest.leftTrigger, 0) << "a trigger at rest";
    EXPECT_EQ(rest.rightTrigger, 0);
    EXPECT_EQ(rest.thumbLeftX, 0);
    EXPECT_EQ(rest.thumbLeftY, 0);

    // Exactly one of thumb and trigger is set in a row, and the null one is skipped. SDL's Y axes
    // grow downwards and XInput's upwards, so the sign turns: 200 becomes -200. Turning -32768
    // would give 32768, which does not fit in 16 bits, so 32767 is expected.
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::int16_t XInputState::*thumb;
        std::uint8_t XInputState::*trigger;
        int expected;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, &XInputState::thumbLeftX, nullptr, -32768},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, &XInputState::thumbLeftX, nullptr, 32767},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, &XInputState::thumbLeftY, nullptr, 32767},  // pushed up
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, &XInputState::thumbLeftY, nullptr, -32767},  // pulled down
        {SDL_CONTROLLER_AXIS_RIGHTX, 1000, &XInputState::thumbRightX, nullptr, 1000},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, &XInputState::thumbRightY, nullptr, 32767},
        {SDL_CONTROLLER_AXIS_RIGHTY, 200, &XInputState::thumbRightY, nullptr, -200},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, nullptr, &XInputState::leftTrigger, 255},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, nullptr, &XInputState::rightTrigger, 255},
    };
    for (const auto& row : cases) {
        pads.SetAxis(pad, row.axis, row.value);
        ASSERT_TRUE(controller.Poll());
        XInputState expected = rest;
        if (row.thumb) expected.*row.thumb = static_cast<std::int16_t>(row.expected);
        if (row.trigger) expected.*row.trigger = static_cast<std::uint8_t>(row.expected);
        // Copied from the actual state because the number moves with each change; the packet
        // number has a test of its own.
        expected.packetNumber = controller.GetState().packetNumber;
        EXPECT_EQ(controller.GetState(), expected) << row.axis << " at " << row.value;
        // Back to rest: a trigger rests at the bottom of SDL's axis.
        const bool trigger = row.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || row.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        pads.SetAxis(pad, row.axis, trigger ? -32768 : 0);
    }
    ASSERT_TRUE(controller.Poll());
    EXPECT_EQ(controller.GetState().leftTrigger, 0);
}

TEST_F(XInputPad, ThePacketNumberCountsChangesOnly) {
    const int pad = pads.AttachGamepad();
    ASSERT_TRUE(controller.Connect(0));
    ASSERT_TRUE(controller.Poll());
    // The later numbers are compared relative to this one, so the test does not depend on where
    // the count starts.
    const std::uint32_t first = controller.GetState().packetNumber;
    ASSERT_TRUE(controller.Poll());
    EXPECT_EQ(controller.GetState().packetNumber, first);
    pads.SetButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(controller.Poll());
    EXPECT_EQ(controller.GetState().packetNumber, first + 1);
    // The button is still held, but nothing has changed since the last poll, so the number stays.
    ASSERT_TRUE(controller.Poll());
    EXPECT_EQ(controller.GetState().packetNumber, first + 1);
}

TEST_F(XInputPad, VibrationSendsBothMotorSpeedsAndStops) {
    const int pad = pads.AttachGamepad();
    ASSERT_TRUE(controller.Connect(0));
    // A speed is limited to 0 to 1, multiplied by 65535 and cut to a whole number: 0.5 gives
    // 32767.5 and so 32767, 0.25 gives 16383.75 and so 16383. 1.5 counts as 1, and -0.2 as 0.
    controller.SetVibration(1.0f, 0.5f);
    controller.SetVibration(1.5f, -0.2f);  // beyond the range: full and stopped
    controller.SetVibration(0.25f, 0.0f);
    controller.SetVibration(0.0f, 0.0f);
    // Four calls give four entries in order. The final pair of zeros must be sent as well, since
    // it is what stops the motors.
    EXPECT_EQ(pads.Rumbles(), (std::vector<VirtualControllers::Rumble>{
                                  {pad, 65535, 32767}, {pad, 65535, 0}, {pad, 16383, 0}, {pad, 0, 0}}));
}

TEST_F(XInputPad, EachIndexReadsItsOwnPad) {
    const int first = pads.AttachGamepad("First");
    const int second = pads.AttachGamepad("Second");
    CXInputController other;
    ASSERT_TRUE(controller.Connect(0));
    ASSERT_TRUE(other.Connect(1));
    // Only the second pad is touched, so a controller reading the wrong slot shows up in both
    // comparisons below.
    pads.SetButton(second, SDL_CONTROLLER_BUTTON_Y, true);
    ASSERT_TRUE(controller.Poll());
    ASSERT_TRUE(other.Poll());
    EXPECT_EQ(controller.GetState().buttons, 0);
    EXPECT_EQ(other.GetState().buttons, XInputState::kY);
    other.SetVibration(1, 1);
    ASSERT_EQ(pads.Rumbles().size(), 1u);
    EXPECT_EQ(pads.Rumbles()[0].pad, second);
    (void)first;
}

TEST_F(XInputPad, APadThatGoesReadsNothingAndOneThatComesBackToTheSlotIsReadAgain) {
    const int pad = pads.AttachGamepad();
    ASSERT_TRUE(controller.Connect(0));
    // Held while the pad goes, so that the zero state afterwards is a real change and not just a
    // pad at rest.
    pads.SetButton(pad, SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(controller.Poll());
    pads.Detach(pad);
    EXPECT_FALSE(controller.Poll());
    EXPECT_EQ(controller.GetState(), XInputState{}) << "zero while gone";
    EXPECT_FALSE(controller.Poll());
    EXPECT_EQ(controller.GetControllerIndex(), 0) << "the slot stays";
    // No Connect follows: the controller kept its slot, and the next Poll picks up the pad now in
    // it. A different button tells the new pad's state from the old one's.
    const int again = pads.AttachGamepad();
    pads.SetButton(again, SDL_CONTROLLER_BUTTON_X, true);
    ASSERT_TRUE(controller.Poll());
    EXPECT_EQ(controller.GetState().buttons, XInputState::kX);
}

TEST(XInputPadWithoutSdl, NothingConnects) {
    SetDriverLibraryFolderForTests(std::string(QM_TEST_DRIVER_LIBRARIES) + "/none");
    ASSERT_FALSE(LoadXInputDll(false, false));
    CXInputController controller;
    EXPECT_FALSE(controller.Connect(0));
    EXPECT_EQ(controller.GetControllerIndex(), -1);
    EXPECT_FALSE(controller.Poll());
    // There is nothing to compare here; the call only has to return without a library behind it.
    controller.SetVibration(1, 1);
    SetDriverLibraryFolderForTests("");
}

// Both layers are the main thread's: a poll from an engine thread is reported.
TEST_F(XInputPad, APollOffTheGuiThreadIsReported) {
    pads.AttachGamepad();
    ASSERT_TRUE(controller.Connect(0));
    CDirectInputDevices joystick;
    ASSERT_TRUE(joystick.Open(nullptr));
    // Created after Connect and Open, so that only what happens from here on is recorded.
    qm::test::ThreadRoleCheckRecorder recorder;
    {
        // The polls run on the test's own thread, which holds the engine role for as long as this
        // object lives. The inner block ends the role before the results are checked.
        const EngineThreadScope worker("a worker thread of the test");
        controller.Poll();
        joystick.Poll();
    }
    // One miss for each of the two layers. Both functions are called Poll, so the loop can expect
    // the same name twice.
    ASSERT_EQ(recorder.Misses().size(), 2u);
    for (const auto& miss : recorder.Misses()) {
        EXPECT_EQ(miss.function, "Poll");
        EXPECT_EQ(miss.expected, "the GUI thread");
    }
}
