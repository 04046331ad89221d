/*
 * Attaches virtual controllers and checks what the joystick component and its list component
 * report about them. Opening and closing happen through a trigger, but axes, hats and buttons are
 * sampled by Tick, so a test changes a pad, ticks, and then reads values or the pushes. Fired
 * returns the pushes since its previous call, which makes the order of those calls part of each
 * expectation. The list component supplies the GUIDs that the joystick's open input takes.
 */
#include "components/io/devices/CInstDirectInputJoystick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/ComponentTypeRegistry.h"
#include "components/io/devices/CInstDirectInputJoystickList.h"
#include "core/DriverDllMask.h"
#include "support/VirtualControllers.h"
#include "support/WiredComponent.h"

using namespace qm::test;

namespace {

enum Input { kGuidIn = 0, kOpenIn = 1 };
// Outputs 2 to 9 are the eight axes, so axis n of a pad is output n + 2: rotation z is axis 5 and
// output 7. The four hats follow at 10 to 13.
enum Output { kOpenOut = 0, kButtonsOut = 1, kRotationZOut = 7, kFirstHatOut = 10, kOutputs = 14 };

class JoystickComponent : public ::testing::Test {
protected:
    // Either exit from here keeps the test body from running, while TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(pads.Ready()) << pads.Error();
        if (pads.AlreadyAttached() > 0) GTEST_SKIP() << "this machine has controllers of its own; the order would differ";
    }
    // Tests don't check the result of attaching a pad, so a failed attach is reported here.
    void TearDown() override { EXPECT_EQ(pads.Error(), "") << "every pad attached"; }
    CInstDirectInputJoystick& Stick() { return *rig.component; }
    // One input both opens and closes: the boolean it holds when the trigger fires decides which.
    void Open(const std::string& guid) {
        rig.strings[kGuidIn] = CString(guid.c_str());
        rig.bools[kOpenIn] = true;
        rig.Trigger(kOpenIn);
    }
    void Close() {
        rig.bools[kOpenIn] = false;
        rig.Trigger(kOpenIn);
    }
    bool IsOpen() { return Stick().R2L_GetBoolean(Stick().NextTriggerId(), kOpenOut); }
    float Value(WORD output) { return Stick().R2L_GetFloat(Stick().NextTriggerId(), output); }
    // Moves seen to the end, so a push is returned once. A call whose result is ignored discards
    // what has piled up.
    std::vector<WORD> Fired() {
        std::vector<WORD> fired;
        for (std::size_t i = seen; i < rig.sink->triggers.size(); ++i) fired.push_back(rig.sink->triggers[i].index);
        seen = rig.sink->triggers.size();
        return fired;
    }
    // A null array and an empty one both come back as an empty vector.
    std::vector<std::string> List(WiredComponent<CInstDirectInputJoystickList>& list, WORD output) {
        std::vector<std::string> texts;
        if (const std::vector<CString>* strings = list.component->R2L_GetStringArray(0, output))
            for (const CString& text : *strings) texts.emplace_back(text.View());
        return texts;
    }

    VirtualControllers pads;  // before the rigs: the components' devices close first
    WiredComponent<CInstDirectInputJoystick> rig{CInstDirectInputJoystick::kTypeId};
    std::size_t seen = 0;
};

}  // namespace

TEST_F(JoystickComponent, AnEmptyGuidOpensTheFirstControllerAndATextThatIsNoGuidLeavesItClosed) {
    pads.AttachJoystick(6, 1, 8, "First");
    pads.AttachJoystick(6, 1, 8, "Second");
    Open("no guid");
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Fired(), std::vector<WORD>{kOpenOut});
    Open("{00000000-0000-0000-0000-00000000000}");  // one digit short
    EXPECT_FALSE(IsOpen());
    Open("");
    EXPECT_TRUE(IsOpen());
    // One push is from the rejected GUID and one from the open that worked: a failed attempt also
    // fires the open output.
    EXPECT_EQ(Fired(), (std::vector<WORD>{kOpenOut, kOpenOut}));
    Open("");
    EXPECT_TRUE(Fired().empty()) << "already open: nothing";
    Close();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Fired(), std::vector<WORD>{kOpenOut});
    EXPECT_EQ(GetComponentDriverDllMask(CInstDirectInputJoystick::kTypeId), kDriverDllGameControllers);
    EXPECT_EQ(GetComponentDriverDllMask(CInstDirectInputJoystickList::kTypeId), kDriverDllGameControllers);
}

TEST_F(JoystickComponent, AxesReadFromMinusOneToOneAndOnlyTheAxisThatMovedFires) {
    const int stick = pads.AttachJoystick(8, 4, 32);
    Open("");
    Stick().Tick();
    EXPECT_FLOAT_EQ(Value(2), 1.0f / 32767.0f) << "at rest: 32768 / 32767 - 1";
    // Discards the pushes of the open and the first tick, so the next list shows just the axis
    // moved below.
    Fired();
    pads.SetAxis(stick, 5, 32767);  // rotation z
    Stick().Tick();
    EXPECT_EQ(Fired(), std::vector<WORD>{kRotationZOut});
    EXPECT_FLOAT_EQ(Value(kRotationZOut), 1.0f) << "65535 / 32767 - 1, clamped";
    // The lowest position reads as 0, and 0 / 32767 - 1 is exactly -1, so this end needs no
    // clamping.
    pads.SetAxis(stick, 5, -32768);
    Stick().Tick();
    EXPECT_FLOAT_EQ(Value(kRotationZOut), -1.0f);
    pads.SetAxis(stick, 7, -32768);  // slider 2
    Stick().Tick();
    // Rotation z is still in the list from the tick before, which was not collected; this tick
    // adds only output 9, which is axis 7.
    EXPECT_EQ(Fired(), (std::vector<WORD>{kRotationZOut, 9}));
    Stick().Tick();
    EXPECT_TRUE(Fired().empty()) << "nothing changed";
}

TEST_F(JoystickComponent, AHatReadsDegreesAndMinusOneCentred) {
    const int stick = pads.AttachJoystick(0, 2, 0);
    Open("");
    Stick().Tick();
    EXPECT_FLOAT_EQ(Value(kFirstHatOut), -1.0f);
    EXPECT_FLOAT_EQ(Value(kFirstHatOut + 3), -1.0f) << "a hat the stick lacks";
    Fired();
    pads.SetHat(stick, 0, SDL_HAT_RIGHT);
    Stick().Tick();
    EXPECT_FLOAT_EQ(Value(kFirstHatOut), 90.0f);
    EXPECT_EQ(Fired(), std::vector<WORD>{kFirstHatOut});
    // Degrees run clockwise from up, so left is 270 and left-up 315. Hat 1 reports on output 11.
    pads.SetHat(stick, 1, SDL_HAT_LEFTUP);
    Stick().Tick();
    EXPECT_FLOAT_EQ(Value(kFirstHatOut + 1), 315.0f);
}

TEST_F(JoystickComponent, TheButtonsAreOneIntArrayThatFiresOnceWhenAnyChanged) {
    const int stick = pads.AttachJoystick(0, 0, 32);
    Open("");
    Stick().Tick();
    Fired();
    // The first and last buttons change within the same tick, yet a single push is expected for
    // the whole array.
    pads.SetButton(stick, 0, true);
    pads.SetButton(stick, 31, true);
    Stick().Tick();
    EXPECT_EQ(Fired(), std::vector<WORD>{kButtonsOut});
    const std::vector<std::int32_t>* buttons = Stick().R2L_GetIntArray(0, kButtonsOut);
    ASSERT_NE(buttons, nullptr);
    std::vector<std::int32_t> expected(32, 0);
    expected[0] = expected[31] = 1;
    EXPECT_EQ(*buttons, expected);
}

TEST_F(JoystickComponent, FloatsReadZeroWhileClosedAndStopCloses) {
    pads.AttachJoystick(2, 1, 2);
    EXPECT_EQ(Value(2), 0.0f);
    EXPECT_EQ(Value(kFirstHatOut), 0.0f);
    Open("");
    Stick().Tick();
    // A centred hat reads -1 when open and 0 when closed, so this output tells the two states
    // apart without moving anything.
    EXPECT_NE(Value(kFirstHatOut), 0.0f);
    Stick().Stop();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Value(kFirstHatOut), 0.0f);
}

TEST_F(JoystickComponent, TheListGivesNamesAndGuidsAndItsGuidOpensThatController) {
    WiredComponent<CInstDirectInputJoystickList> list{CInstDirectInputJoystickList::kTypeId};
    list.Trigger(0);
    // With no controllers attached the lists are empty, but both outputs still fire.
    EXPECT_TRUE(List(list, 0).empty());
    EXPECT_EQ(list.SendsOn(0), 1);
    EXPECT_EQ(list.SendsOn(1), 1);

    pads.AttachJoystick(2, 0, 4, "Left stick");
    const int right = pads.AttachJoystick(2, 0, 4, "Right stick");
    list.Trigger(0);
    EXPECT_EQ(List(list, 0), (std::vector<std::string>{"Left stick", "Right stick"}));
    const std::vector<std::string> guids = List(list, 1);
    ASSERT_EQ(guids.size(), 2u);
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    for (const std::string& guid : guids) EXPECT_EQ(guid.size(), 38u) << guid;

    // Takes the second entry, since opening the first would not show that the GUID was used to
    // choose.
    Open(guids[1]);
    ASSERT_TRUE(IsOpen());
    pads.SetButton(right, 2, true);
    Stick().Tick();
    const std::vector<std::int32_t>* buttons = Stick().R2L_GetIntArray(0, kButtonsOut);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ((*buttons)[2], 1) << "the right stick's button";
}

TEST_F(JoystickComponent, AControllerThatVanishedBetweenListAndOpenLeavesItClosed) {
    WiredComponent<CInstDirectInputJoystickList> list{CInstDirectInputJoystickList::kTypeId};
    const int stick = pads.AttachJoystick(2, 0, 2);
    list.Trigger(0);
    const std::vector<std::string> guids = List(list, 1);
    ASSERT_EQ(guids.size(), 1u);
    // Detached after the list was read, so the GUID is well formed but no longer names an attached
    // controller.
    pads.Detach(stick);
    Open(guids[0]);
    EXPECT_FALSE(IsOpen());
}

TEST_F(JoystickComponent, TheInitialUpdateFiresEveryOutput) {
    Fired();
    Stick().OnLoaded();
    std::vector<WORD> all;
    // Expects outputs 0 to 13 once each, in ascending order.
    for (WORD output = 0; output < kOutputs; ++output) all.push_back(output);
    EXPECT_EQ(Fired(), all);
}
