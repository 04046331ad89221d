#pragma once
// One mouse event on its way down a View chain. Built on the sender's stack and passed by pointer;
// a receiver may change x and y but restores them before it returns.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

struct MouseMessage {
    // 0 left down, 1 left up, 2 left up to the capture holder, 3 move, 4 move while captured,
    // 5 right down, 6 right up, 7 left double, 8 right double, 9 wheel, 10 wheel while captured,
    // 11 drag over, 12 drag leave, 13 drop.
    enum Code : std::int32_t {
        LeftDown = 0,
        LeftUp = 1,
        LeftUpCaptured = 2,
        Move = 3,
        MoveCaptured = 4,
        RightDown = 5,
        RightUp = 6,
        LeftDouble = 7,
        RightDouble = 8,
        Wheel = 9,
        WheelCaptured = 10,
        DragOver = 11,
        DragLeave = 12,
        Drop = 13,
    };

    MouseMessage(std::int32_t code, Gdiplus::PointF point, float step)
        : code(code), x(point.X), y(point.Y), step(step) {}

    std::int32_t code;
    float x;     // grid units of the receiver
    float y;
    float step;  // pixels per grid unit at the sender
    float wheel = 0;  // notches
    std::vector<CString> files;
    std::uint8_t handled = 0;  // set by a receiver that acted on the message
    std::uint8_t stop = 0;     // ends an output's walk over further links
};
