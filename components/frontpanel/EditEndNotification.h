#pragma once
// What an edit box tells the schematic window when its in-place edit ends: the notification
// header (the window, its control id, code 0), then the box, its text before and after, and how
// the edit ended. The window records a changed text as an undoable edit and moves on.
#include <cstdint>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CInst;

struct EditEndNotification {
    static constexpr int kNotifyId = 99000;

    HWND window = nullptr;
    std::uintptr_t controlId = 0;
    std::uint32_t code = 0;
    CInst* component = nullptr;
    CString oldText;
    CString newText;
    std::uint8_t tab = 0;
    std::uint8_t clickedOutside = 0;
};
