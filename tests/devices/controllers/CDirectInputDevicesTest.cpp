/*
 * Drives CDirectInputDevices and ListDirectInputJoysticks with virtual SDL controllers and checks
 * what a poll returns. The Joystick fixture owns the pads and one device: a test attaches pads,
 * opens the device, changes an input through the pads and compares the next poll with an expected
 * state. That state is usually AtRest with one field changed, compared as a whole, so a change
 * that spills into a neighbouring field fails as well. Attaching comes before the Open that is to
 * find the pad. The last test does without the fixture and points the driver library folder
 * elsewhere, so that SDL does not load.
 */
#include "devices/controllers/CDirectInputDevices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/StringUtils.h"
#include "platform/drivers/DriverLibraries.h"
#include "support/VirtualControllers.h"

using qm::test::VirtualControllers;

namespace {

// Axes and sliders run from 0 to 65535, so their middle is 32768 and not 0. A hat needs its own
// centred value because 0 already means up. The buttons stay 0 from the value initialisation.
DirectInputJoystickState AtRest() {
    DirectInputJoystickState state{};
    state.x = state.y = state.z = state.rotationX = state.rotationY = state.rotationZ = 32768;
    state.sliders[0] = state.sliders[1] = 32768;
    for (std::uint32_t& pov : state.pointOfView) pov = DirectInputJoystickState::kPovCentred;
    return state;
}

// Reports a text that does not parse with EXPECT, since gtest's ASSERT macros cannot be used in a
// function that returns a value. The caller then goes on with whatever is in guid.
GUID Parsed(const std::string& text) {
    GUID guid{};
    EXPECT_TRUE(StringToClsid(CString(text.c_str()), guid)) << text;
    return guid;
}

class Joystick : public ::testing::Test {
protected:
    // A fatal failure or a skip here keeps the test body from running, but gtest still calls
    // TearDown.
    void SetUp() override {
        ASSERT_TRUE(pads.Ready()) << pads.Error();
        if (pads.AlreadyAttached() > 0) GTEST_SKIP() << "this machine has controllers of its own; the order would differ";
    }
    // The tests use the pad numbers they get without checking them, so a failed attach comes to
    // light here.
    void TearDown() override { EXPECT_EQ(pads.Error(), "") << "every pad attached"; }
    // An empty poll is recorded as a failure and replaced by a default state, so that the caller
    // never reads an empty optional.
    DirectInputJoystickState Polled() {
        const std::optional<DirectInputJoystickState> state = device.Poll();
        EXPECT_TRUE(state.has_value());
        return state.value_or(DirectInputJoystickState{});
    }

    // Declared before the device, so it is destroyed after it: the device lets go of its
    // controller while the virtual pads still exist.
    VirtualControllers pads;
    CDirectInputDevices device;
};

}  // namespace

TEST_F(Joystick, WithoutAGuidTheFirstControllerOpensAndReadsAtRest) {
    EXPECT_FALSE(device.Open(nullptr)) << "none attached";
    EXPECT_FALSE(device.Poll().has_value());
    const int first = pads.AttachJoystick(8, 4, 32, "First");
    const int second = pads.AttachJoystick(8, 4, 32, "Second");
    ASSERT_TRUE(device.Open(nullptr));
    EXPECT_EQ(Polled(), AtRest());
    // Both pads get a different button before a single poll, so that one state shows which of the
    // two is being read.
    pads.SetButton(second, 0, true);
    pads.SetButton(first, 1, true);
    const DirectInputJoystickState state = Polled();
    EXPECT_EQ(state.buttons[0], 0) << "the second controller's button";
    EXPECT_EQ(state.buttons[1], DirectInputJoystickState::kPressed);
}

TEST_F(Joystick, EachAxisMovesOnlyItsOwnField) {
    const int stick = pads.AttachJoystick(8, 0, 0);
    ASSERT_TRUE(device.Open(nullptr));
    // Axes 0 to 5 map to these members in this order; axes 6 and 7 go to sliders[0] and
    // sliders[1].
    std::int32_t DirectInputJoystickState::*const fields[6] = {
        &DirectInputJoystickState::x,         &DirectInputJoystickState::y,         &DirectInputJoystickState::z,
        &DirectInputJoystickState::rotationX, &DirectInputJoystickState::rotationY, &DirectInputJoystickState::rotationZ};
    // The expected value is the SDL value plus 32768, for example -1 gives 32767 and 32767 gives
    // 65535. The row with 0 has to come last: the next axis is compared against a state in which
    // this one is at rest.
    const struct {
        Sint16 value;
        std::int32_t expected;
    } values[] = {{-32768, 0}, {32767, 65535}, {-1, 32767}, {0, 32768}};  // back at rest last
    for (int axis = 0; axis < 8; ++axis) {
        for (const auto& row : values) {
            pads.SetAxis(stick, axis, row.value);
            DirectInputJoystickState expected = AtRest();
            if (axis < 6)
                expected.*fields[axis] = row.expected;
            else
                expected.sliders[axis - 6] = row.expected;
            EXPECT_EQ(Polled(), expected) << "axis " << axis << " at " << row.value;
        }
    }
}

TEST_F(Joystick, HatsReadAsHundredthsOfDegreesClockwiseFromUp) {
    const int stick = pads.AttachJoystick(0, 4, 0);
    ASSERT_TRUE(device.Open(nullptr));
    // Each step of 45 degrees adds 4500, so right is 9000 and left-up is 31500. The centred row
    // comes last to release this hat before the next one is tested.
    const struct {
        Uint8 hat;
        std::uint32_t pov;
    } cases[] = {
        {SDL_HAT_UP, 0},           {SDL_HAT_RIGHTUP, 4500},  {SDL_HAT_RIGHT, 9000},
        {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},   {SDL_HAT_LEFTDOWN, 22500},
        {SDL_HAT_LEFT, 27000},     {SDL_HAT_LEFTUP, 31500},  {SDL_HAT_CENTERED, DirectInputJoystickState::kPovCentred},
    };
    for (int hat = 0; hat < 4; ++hat) {
        for (const auto& row : cases) {
            pads.SetHat(stick, hat, row.hat);
            DirectInputJoystickState expected = AtRest();
            expected.pointOfView[hat] = row.pov;
            // The cast prints the hat as a number; a Uint8 would be streamed as a character.
            EXPECT_EQ(Polled(), expected) << "hat " << hat << " at " << int(row.hat);
        }
    }
}

TEST_F(Joystick, TheFirst32ButtonsAreRead) {
    const int stick = pads.AttachJoystick(0, 0, 40);
    ASSERT_TRUE(device.Open(nullptr));
    // The two ends of the range that is read. Each button is released again, so the next state has
    // just one button pressed.
    for (const int button : {0, 31}) {
        pads.SetButton(stick, button, true);
        DirectInputJoystickState expected = AtRest();
        expected.buttons[button] = DirectInputJoystickState::kPressed;
        EXPECT_EQ(Polled(), expected) << button;
        pads.SetButton(stick, button, false);
    }
    // Both are held during one poll, and the state must equal rest exactly: neither may show up
    // under a lower button number.
    pads.SetButton(stick, 32, true);
    pads.SetButton(stick, 39, true);
    EXPECT_EQ(Polled(), AtRest()) << "buttons past 32 are not read";
}

TEST_F(Joystick, WhatTheControllerLacksReadsAtRest) {
    // With two axes, one hat and three buttons, the other fields must come from the rest state: an
    // absent axis reads 32768, not 0.
    const int stick = pads.AttachJoystick(2, 1, 3);
    ASSERT_TRUE(device.Open(nullptr));
    pads.SetAxis(stick, 0, -32768);
    pads.SetAxis(stick, 1, 32767);
    pads.SetHat(stick, 0, SDL_HAT_LEFT);
    pads.SetButton(stick, 2, true);
    DirectInputJoystickState expected = AtRest();
    expected.x = 0;
    expected.y = 65535;
    expected.pointOfView[0] = 27000;
    expected.buttons[2] = DirectInputJoystickState::kPressed;
    EXPECT_EQ(Polled(), expected);
}

TEST_F(Joystick, AControllerThatGoesPollsNone) {
    const int stick = pads.AttachJoystick(2, 0, 2);
    ASSERT_TRUE(device.Open(nullptr));
    ASSERT_TRUE(device.Poll().has_value());
    pads.Detach(stick);
    // Polled twice, so that the loss is seen to last beyond the first poll that meets it.
    EXPECT_FALSE(device.Poll().has_value());
    EXPECT_FALSE(device.Poll().has_value());
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.Poll().has_value());
}

TEST_F(Joystick, TheListGivesNamesAndStableGuidsThatOpenTheirOwnDevice) {
    // The stale entries show that the lists are cleared. With no controller attached the listing
    // still succeeds and is just empty.
    std::vector<std::string> names{"stale"};
    std::vector<std::string> guids{"stale"};
    EXPECT_TRUE(ListDirectInputJoysticks(names, guids));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(guids.empty());

    pads.AttachGamepad("Pad \xC3\xA9");  // UTF-8 é
    const int second = pads.AttachJoystick(2, 0, 4, "Twin");
    const int third = pads.AttachJoystick(2, 0, 4, "Twin");
    ASSERT_TRUE(ListDirectInputJoysticks(names, guids));
    EXPECT_EQ(names, (std::vector<std::string>{"Pad \xE9", "Twin", "Twin"})) << "Windows-1252, as the engine's texts";
    ASSERT_EQ(guids.size(), 3u);
    for (const std::string& guid : guids) {
        // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
        EXPECT_EQ(guid.size(), 38u) << guid;
        EXPECT_EQ(guid.front(), '{');
        EXPECT_EQ(guid.back(), '}');
    }
    EXPECT_EQ(std::set<std::string>(guids.begin(), guids.end()).size(), 3u) << "two equal sticks differ";
    std::vector<std::string> namesAgain, guidsAgain;
    ASSERT_TRUE(ListDirectInputJoysticks(namesAgain, guidsAgain));
    EXPECT_EQ(guidsAgain, guids) << "the same on a second listing";

    // Each GUID opens its own device.
    for (const int pad : {second, third}) {
        // DeviceIndex gives the pad's place in the device order, which is also the order of the
        // list.
        const GUID guid = Parsed(guids[static_cast<std::size_t>(pads.DeviceIndex(pad))]);
        ASSERT_TRUE(device.Open(&guid));
        pads.SetButton(pad, 3, true);
        EXPECT_EQ(Polled().buttons[3], DirectInputJoystickState::kPressed) << pad;
        pads.SetButton(pad, 3, false);
        const int other = pad == second ? third : second;
        pads.SetButton(other, 3, true);
        EXPECT_EQ(Polled().buttons[3], 0) << pad;
        pads.SetButton(other, 3, false);
    }
    // A well-formed GUID, so that the refusal comes from the search and not from the parsing. The
    // device is still open on the last twin at this point.
    const GUID unknown = Parsed("{00000000-0000-0000-0000-000000000001}");
    EXPECT_FALSE(device.Open(&unknown));
    EXPECT_FALSE(device.IsOpen()) << "the one open before was closed";
}

TEST_F(Joystick, AControllerThatVanishedBetweenListAndOpenDoesNotOpen) {
    const int stick = pads.AttachJoystick(2, 0, 2);
    std::vector<std::string> names, guids;
    ASSERT_TRUE(ListDirectInputJoysticks(names, guids));
    ASSERT_EQ(guids.size(), 1u);
    pads.Detach(stick);
    const GUID guid = Parsed(guids[0]);
    EXPECT_FALSE(device.Open(&guid));
}

TEST(JoystickWithoutSdl, NothingOpensAndTheListFails) {
    SetDriverLibraryFolderForTests(std::string(QM_TEST_DRIVER_LIBRARIES) + "/none");
    ASSERT_FALSE(LoadXInputDll(false, false));
    CDirectInputDevices device;
    EXPECT_FALSE(device.Open(nullptr));
    EXPECT_FALSE(device.Poll().has_value());
    std::vector<std::string> names{"stale"}, guids{"stale"};
    EXPECT_FALSE(ListDirectInputJoysticks(names, guids));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(guids.empty());
    SetDriverLibraryFolderForTests("");
}
