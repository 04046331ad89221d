#pragma once
// The schematic window's plain state between messages: what the mouse road left for the next
// message (and painting, the keys and the menus look at) and the flags that hold painting back.
// GUI thread.
#include <optional>

#include "platform/win32/WindowTypes.h"

class CInst;

struct PointerState {
    bool leftButtonDown = false;
    // Not owned: compared or handed to InstHandle after a check that it is still shown.
    CInst* capturedComponent = nullptr;
    CInst* hoveredComponent = nullptr;
    POINT pressPoint{};
    POINT currentPoint{};
    POINT previousPoint{};
    // A move message at this point again is the system repeating itself, not the pointer moving.
    std::optional<POINT> lastDispatchedPoint;
    bool leaveTracking = false;
    bool skipNextDoubleClick = false;
    bool focusWasElsewhere = false;
    bool contextMenuShown = false;
    // The window's own release of the capture is no lost capture.
    bool releasingCapture = false;
};

struct PaintFlags {
    bool noDirectRedraw = false;
    bool suppress = false;
    bool force = false;
    bool skippedFrameReported = false;
};
