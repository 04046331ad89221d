#pragma once
// The records the engine sends with WM_NOTIFY to the editing application's main window: 99004
// sets the view's zoom (flag 0) or says a module front panel changed its size (flag 1); 99005
// asks for full screen. The record lives only for the call.
#include <cstddef>
#include <cstdint>

#include "window/WinUser.h"

constexpr WPARAM kZoomOrPanelSizeNotification = 99004;
constexpr WPARAM kFullScreenNotification = 99005;

struct MainWindowNotification {
    HWND source = nullptr;
    UINT_PTR sourceId = 0;
    std::uint32_t code = 0;
    std::uint32_t reserved = 0;
    // The zoom factor; 0 for a size change.
    float zoom = 0;
    // 0 set the zoom, 1 a module front panel changed its size.
    std::int32_t flag = 0;
};
static_assert(offsetof(MainWindowNotification, zoom) == 24 && offsetof(MainWindowNotification, flag) == 28);

class ISchematicWindow;

// Sends the notification (zoom and flag for 99004) to the window's main window, with the window's
// handle and control id, in the editing run mode only; false when nothing was sent (another run
// mode, no window, no main window).
bool SendMainWindowNotification(ISchematicWindow* window, WPARAM notification, float zoom = 0, std::int32_t flag = 0);
