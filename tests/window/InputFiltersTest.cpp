/*
 * Tests two message filters that work from their arguments alone. One decides from the key code
 * and the lParam bits whether a Shift, Control or Alt message is dropped; the other rewrites the
 * window and position of a wheel message in place. No real window is needed, as the handles are
 * just small numbers to compare.
 */
#include "window/InputFilters.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Bit 30 says the key was already down before this message, bit 31 that it is being released.
constexpr LPARAM kWasDown = LPARAM{1} << 30;
// The shift is done in LPARAM because a plain int would turn negative and, once widened, set the
// bits above 31 too.
constexpr LPARAM kReleased = LPARAM{1} << 31;

TEST(ModifierKeyFilter, DropsRepeatsAndUnmatchedReleasesOfShiftControlAlt) {
    struct Case {
        WPARAM key;
        LPARAM data;
        bool dropped;
    };
    // A modifier message passes when its two states agree: a first press has neither, a true
    // release has both. One without the other is a repeat or a stray release.
    const Case cases[] = {
        {0x10, 1, false},                      // first press
        {0x10, kWasDown | 1, true},            // auto-repeat
        {0x10, kWasDown | kReleased, false},   // release
        {0x10, kReleased, true},               // release of a key that was not down
        {0x11, kWasDown, true},
        {0x12, kWasDown, true},
        {0x11, 0, false},
        {0x41, kWasDown, false},               // other keys repeat freely
        {0x41, kReleased, false},
        {0x12, kWasDown | (LPARAM{1} << 32), false},  // bits above 31 also mark a release
    };
    for (const Case& c : cases) EXPECT_EQ(DropsModifierKeyMessage(c.key, c.data), c.dropped) << c.key << " " << c.data;
}

TEST(ModifierKeyFilter, HeldControlReachesTheWindowOncePressedAndOnceReleased) {
    // The first press and the first release pass; three repeats and the second release are
    // dropped.
    const LPARAM sequence[] = {1, kWasDown | 1, kWasDown | 1, kWasDown | 1, kWasDown | kReleased, kReleased};
    int delivered = 0;
    for (LPARAM data : sequence) delivered += DropsModifierKeyMessage(0x11, data) ? 0 : 1;
    EXPECT_EQ(delivered, 2);
}

HWND Window(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }

TEST(WheelRetarget, GoesToTheProcessWindowUnderThePointer) {
    MSG message{Window(1), 0x020A, 0x00780000, 0, 0};
    RetargetWheelMessage(message, {true, 0x123, 0x456, Window(2), true, false});
    EXPECT_EQ(message.hwnd, Window(2));
    // y goes into the high 16 bits and x into the low ones.
    EXPECT_EQ(message.lParam, LPARAM{0x04560123});
    EXPECT_EQ(message.wParam, WPARAM{0x00780000});

    MSG offScreen{Window(1), 0x020A, 0, 0, 0};
    // Each coordinate is cut to 16 bits, so -1 becomes 0xFFFF and -2 becomes 0xFFFE, without sign
    // bits spilling over.
    RetargetWheelMessage(offScreen, {true, -1, -2, Window(2), true, false});
    EXPECT_EQ(offScreen.lParam, LPARAM{0xFFFEFFFF});
}

TEST(WheelRetarget, StaysWithItsWindowOtherwise) {
    struct Case {
        const char* name;
        WheelPointerState pointer;
    };
    // Each row spoils one condition of the successful case above, so any one of them is enough to
    // leave the message alone.
    const Case cases[] = {
        {"capture held", {true, 5, 5, Window(2), true, true}},
        {"same window", {true, 5, 5, Window(1), true, false}},
        {"other process", {true, 5, 5, Window(2), false, false}},
        {"no window", {true, 5, 5, nullptr, true, false}},
        {"position unknown", {false, 5, 5, Window(2), true, false}},
    };
    for (const Case& c : cases) {
        // 77 differs from the packed position 0x00050005, so a rewritten lParam would show.
        MSG message{Window(1), 0x020A, 0, 77, 0};
        RetargetWheelMessage(message, c.pointer);
        EXPECT_EQ(message.hwnd, Window(1)) << c.name;
        EXPECT_EQ(message.lParam, 77) << c.name;
    }
}

}  // namespace
