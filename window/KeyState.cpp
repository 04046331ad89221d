/*
 * Keeps one state byte per virtual key, filled from key and mouse messages by
 * RecordKeyStateMessage and corrected from outside by SetModifierKeys. Both write through SetDown,
 * and GetKeyState reads the same table, so its answers follow what was recorded rather than the
 * hardware.
 */
#include "window/KeyState.h"

#include <atomic>

#include "window/WinUser.h"

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;
std::atomic<BYTE> g_keys[256];

void SetDown(int key, bool down) {
    const BYTE old = g_keys[key & 0xFF].load();
    BYTE state = down ? BYTE(old | kDown) : BYTE(old & ~kDown);
    // A fresh press flips the toggle, auto-repeat does not: from 0, press, release, press gives
    // 0x81, 0x01, 0x80.
    if (down && !(old & kDown)) state ^= kToggled;
    g_keys[key & 0xFF].store(state);
}

// The left-hand code that goes with a generic modifier (the right-hand keys come as extended).
int SideCode(int key, bool extended) {
    switch (key) {
        case VK_SHIFT: return extended ? VK_RSHIFT : VK_LSHIFT;
        case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
        case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
        default: return 0;
    }
}

}  // namespace

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    const BYTE state = g_keys[virtualKey & 0xFF].load();
    return SHORT((state & kDown ? 0x8000 : 0) | (state & kToggled));
}

SHORT GetAsyncKeyState(int virtualKey) { return SHORT(GetKeyState(virtualKey) & 0x8000); }

void RecordKeyStateMessage(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
            const int key = int(msg.wParam & 0xFF);
            SetDown(key, down);
            // Bit 24 of lParam marks an extended key. Modifiers are recorded under their side code
            // as well; for other keys SideCode gives 0.
            if (const int side = SideCode(key, (DWORD(msg.lParam) >> 24) & 1)) SetDown(side, down);
            break;
        }
        case WM_LBUTTONDOWN:
        // A double-click message comes in place of the second button-down, so it has to count as a
        // press.
        case WM_LBUTTONDBLCLK: SetDown(VK_LBUTTON, true); break;
        case WM_LBUTTONUP: SetDown(VK_LBUTTON, false); break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: SetDown(VK_RBUTTON, true); break;
        case WM_RBUTTONUP: SetDown(VK_RBUTTON, false); break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: SetDown(VK_MBUTTON, true); break;
        case WM_MBUTTONUP: SetDown(VK_MBUTTON, false); break;
        default: break;
    }
}

void SetModifierKeys(bool shift, bool control, bool leftAlt, bool rightAlt) {
    struct Modifier {
        bool down;
        int generic, left, right;
    };
    for (const Modifier& m : {Modifier{shift, VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, Modifier{control, VK_CONTROL, VK_LCONTROL, VK_RCONTROL}}) {
        // A modifier already recorded as down is left alone, which keeps a right-hand key right. A
        // newly found one is put down as the left key, since the flag does not tell the side.
        const bool recorded = (g_keys[m.generic].load() & kDown) != 0;
        if (!m.down) {
            for (int key : {m.generic, m.left, m.right}) SetDown(key, false);
        } else if (!recorded) {
            SetDown(m.generic, true);
            SetDown(m.left, true);
        }
    }
    SetDown(VK_LMENU, leftAlt);
    SetDown(VK_RMENU, rightAlt);
    // The caller tells Alt's sides apart, so the generic code is down while either one is.
    SetDown(VK_MENU, leftAlt || rightAlt);
}

void ResetKeyState() {
    for (auto& key : g_keys) key.store(0);
}
