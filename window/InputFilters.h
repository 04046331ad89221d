#pragma once
// Filters the window layer applies to keyboard and wheel messages as they arrive from the display.
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Types.h"

// Shift, Control and Alt reach a window once per press and once per release: a key-down of a key
// that was already down (auto-repeat) and a key-up of a key that was not down are dropped. keyData
// is the key message's lParam (bit 30: the key was down before; bit 31 and up: it is released).
bool DropsModifierKeyMessage(WPARAM virtualKey, LPARAM keyData);

struct WheelPointerState {
    bool positionKnown;
    int x, y;  // screen coordinates
    HWND windowUnderPointer;
    bool windowInProcess;
    bool captureHeld;  // a window of the thread holds the mouse capture
};

// The wheel scrolls the window of this process under the pointer, not the one with the focus. Call
// it for wheel messages only; the message is retargeted in place, its lParam set to the pointer's
// position (x in the low 16 bits, y in the high 16 bits).
void RetargetWheelMessage(MSG& message, const WheelPointerState& pointer);
