/*
 * Decides from a message's own bits whether a modifier key event is news, and points wheel
 * messages at the window under the pointer.
 */
#include "window/InputFilters.h"

namespace {
constexpr WPARAM kVkShift = 0x10;
constexpr WPARAM kVkControl = 0x11;
constexpr WPARAM kVkAlt = 0x12;
}  // namespace

bool DropsModifierKeyMessage(WPARAM virtualKey, LPARAM keyData) {
    if (virtualKey != kVkShift && virtualKey != kVkControl && virtualKey != kVkAlt) return false;
    const auto bits = static_cast<ULONGLONG>(keyData);
    const bool wasDown = (bits >> 30) & 1;
    const bool pressing = (bits >> 31) == 0;
    // An auto-repeat has wasDown and pressing both true and is dropped.
    return wasDown == pressing;
}

void RetargetWheelMessage(MSG& message, const WheelPointerState& pointer) {
    if (!pointer.positionKnown || !pointer.windowUnderPointer) return;
    if (pointer.windowUnderPointer == message.hwnd || pointer.captureHeld || !pointer.windowInProcess) return;
    message.hwnd = pointer.windowUnderPointer;
    // The WORD casts keep a negative coordinate in its own half: x = -1 becomes 0xFFFF.
    const DWORD packed = static_cast<WORD>(pointer.x) | (static_cast<DWORD>(static_cast<WORD>(pointer.y)) << 16);
    message.lParam = static_cast<LPARAM>(packed);
}
