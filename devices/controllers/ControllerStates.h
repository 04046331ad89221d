#pragma once
// The raw controller states the controller components read, in the layouts their outputs were
// laid out for.
#include <cstdint>

// A joystick in the standard 80-byte layout: six axes (X, Y, Z, rotation X, Y, Z) and two
// sliders from 0 to 65535 (32768 at rest), four points of view in hundredths of degrees clockwise
// from up (centred: kPovCentred), 32 buttons (0x80 pressed).
struct DirectInputJoystickState {
    static constexpr std::uint32_t kPovCentred = 0xFFFFFFFFu;
    static constexpr std::uint8_t kPressed = 0x80;

    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
    std::int32_t rotationX;
    std::int32_t rotationY;
    std::int32_t rotationZ;
    std::int32_t sliders[2];
    std::uint32_t pointOfView[4];
    std::uint8_t buttons[32];

    bool operator==(const DirectInputJoystickState&) const = default;
};
static_assert(sizeof(DirectInputJoystickState) == 80);

// An XInput pad's 16-byte state: a packet number that counts changes, the buttons (bits below),
// two triggers 0 to 255, two sticks -32768 to 32767 with up positive.
struct XInputState {
    enum Button : std::uint16_t {
        kDpadUp = 0x0001,
        kDpadDown = 0x0002,
        kDpadLeft = 0x0004,
        kDpadRight = 0x0008,
        kStart = 0x0010,
        kBack = 0x0020,
        kLeftThumb = 0x0040,
        kRightThumb = 0x0080,
        kLeftShoulder = 0x0100,
        kRightShoulder = 0x0200,
        kA = 0x1000,
        kB = 0x2000,
        kX = 0x4000,
        kY = 0x8000,
    };

    std::uint32_t packetNumber;
    std::uint16_t buttons;
    std::uint8_t leftTrigger;
    std::uint8_t rightTrigger;
    std::int16_t thumbLeftX;
    std::int16_t thumbLeftY;
    std::int16_t thumbRightX;
    std::int16_t thumbRightY;

    bool operator==(const XInputState&) const = default;
};
static_assert(sizeof(XInputState) == 16);
