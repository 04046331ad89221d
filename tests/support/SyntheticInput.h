#pragma once
// Keys and clicks as a user makes them on the headless screen: posted to the window that has the
// focus (keys) or to a given window (mouse, client coordinates), as Windows would post them, then
// pumped, so the key-state table, the input filters and PreTranslateMessage all see them.
#include <string_view>

#include "platform/win32/KeyboardLayout.h"
#include "support/MessagePump.h"
#include "window/CWnd.h"

namespace qm::test {

inline LPARAM KeyData(UINT virtualKey, bool releasing) {
    return MakeKeyData(1, UsLayoutScanCode(virtualKey), false, false, releasing, releasing);
}

inline void PostToFocus(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND focus = GetFocus()) ::PostMessage(focus, message, wParam, lParam);
}

inline void HoldKey(UINT virtualKey) {
    PostToFocus(WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    PumpPendingMessages();
}

inline void ReleaseKey(UINT virtualKey) {
    PostToFocus(WM_KEYUP, virtualKey, KeyData(virtualKey, true));
    PumpPendingMessages();
}

// The key down, the character it types (none for 0), the key up.
inline void PressKey(UINT virtualKey, char typed = 0) {
    PostToFocus(WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    if (typed) PostToFocus(WM_CHAR, static_cast<unsigned char>(typed), KeyData(virtualKey, false));
    PostToFocus(WM_KEYUP, virtualKey, KeyData(virtualKey, true));
    PumpPendingMessages();
}

// Each character as its key on the US layout types it.
inline void TypeText(std::string_view text) {
    for (char c : text) {
        const std::int16_t scan = VkKeyScanA(c);
        const UINT key = scan == -1 ? 0 : UINT(scan & 0xFF);
        PostToFocus(WM_KEYDOWN, key, KeyData(key, false));
        PostToFocus(WM_CHAR, static_cast<unsigned char>(c), KeyData(key, false));
        PostToFocus(WM_KEYUP, key, KeyData(key, true));
    }
    PumpPendingMessages();
}

inline void PostMouse(HWND window, UINT message, POINT client, WPARAM flags) {
    ::PostMessage(window, message, flags, MakePointParam(client.x, client.y));
    PumpPendingMessages();
}

inline void Click(HWND window, POINT client, WPARAM flags = 0) {
    PostMouse(window, WM_LBUTTONDOWN, client, flags | MK_LBUTTON);
    PostMouse(window, WM_LBUTTONUP, client, flags);
}

}  // namespace qm::test
