#pragma once
// The schematic window's plain state between messages: what the mouse road left for the next
// message (and painting, the keys and the menus look at), the flags that hold painting back, a
// drag of files over the window and the front-panel layout's presses. GUI thread.
#include <optional>
#include <vector>

#include "editor/InstHandle.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CInst;
class IGuiSelection;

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

// Files dragged over the window from another program.
struct FileDragState {
    std::vector<CString> files;
    // The component that took the last drag-over; not owned.
    CInst* target = nullptr;
    bool handled = false;
};

// The front-panel layout's presses: the window's item selection, which the view also draws (not
// owned; without one a panel takes no presses), and the module whose panel was pressed last.
struct PanelLayoutState {
    IGuiSelection* selection = nullptr;
    InstHandle module{nullptr};
};

