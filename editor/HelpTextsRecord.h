#pragma once
// The record a window sends up with WM_NOTIFY to report a title and a body text for the help
// pane of the editing environment's frame. It and its texts live only for the call.
#include "platform/mfc/CString.h"
#include "window/WinUser.h"

constexpr WPARAM kHelpTextsNotification = 99002;

struct HelpTextsRecord {
    HWND source = nullptr;
    UINT_PTR sourceId = 0;
    std::uint32_t code = 0;
    CString title;
    CString body;
};
