#include "core/PcKeyboard.h"

#include <cstdint>

#include "platform/win32/KeyboardLayout.h"

namespace {

struct ScanCodeNote {
    std::uint8_t scanCode;
    std::uint8_t note;
};

// Stored by scan code, so another keyboard layout still plays the same physical keys.
constexpr ScanCodeNote kNotes[] = {
    {44, 48}, {31, 49}, {45, 50}, {32, 51}, {46, 52}, {47, 53}, {34, 54}, {48, 55}, {35, 56},
    {49, 57}, {36, 58}, {50, 59}, {16, 60}, {3, 61},  {17, 62}, {4, 63},  {18, 64}, {19, 65},
    {6, 66},  {20, 67}, {7, 68},  {21, 69}, {8, 70},  {22, 71}, {23, 72},
};

// The digits 2, 3, 5 to 9, the letters A to K, M, N and Q to Z.
bool IsPlayableKey(UINT virtualKey) {
    return virtualKey == '2' || virtualKey == '3' || (virtualKey >= '5' && virtualKey <= '9') ||
           (virtualKey >= 'A' && virtualKey <= 'K') || virtualKey == 'M' || virtualKey == 'N' ||
           (virtualKey >= 'Q' && virtualKey <= 'Z');
}

}  // namespace

UINT VirtualKeyToScanCode(UINT virtualKey) { return UsLayoutScanCode(virtualKey); }

int PcKeyboardNote(UINT virtualKey) {
    if (!IsPlayableKey(virtualKey)) return -1;
    const UINT scanCode = VirtualKeyToScanCode(virtualKey);
    for (const ScanCodeNote& entry : kNotes)
        if (entry.scanCode == scanCode) return entry.note;
    return -1;
}
