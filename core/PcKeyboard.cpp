#include "core/PcKeyboard.h"

#include <cstdint>

namespace {

struct KeyScanCode {
    char key;
    std::uint8_t scanCode;
};

// Set-1 scan codes of the US layout.
constexpr KeyScanCode kScanCodes[] = {
    {'1', 2},  {'2', 3},  {'3', 4},  {'4', 5},  {'5', 6},  {'6', 7},  {'7', 8},  {'8', 9},  {'9', 10},
    {'0', 11}, {'Q', 16}, {'W', 17}, {'E', 18}, {'R', 19}, {'T', 20}, {'Y', 21}, {'U', 22}, {'I', 23},
    {'O', 24}, {'P', 25}, {'A', 30}, {'S', 31}, {'D', 32}, {'F', 33}, {'G', 34}, {'H', 35}, {'J', 36},
    {'K', 37}, {'L', 38}, {'Z', 44}, {'X', 45}, {'C', 46}, {'V', 47}, {'B', 48}, {'N', 49}, {'M', 50},
};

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

UINT VirtualKeyToScanCode(UINT virtualKey) {
    for (const KeyScanCode& entry : kScanCodes)
        if (static_cast<UINT>(entry.key) == virtualKey) return entry.scanCode;
    return 0;
}

int PcKeyboardNote(UINT virtualKey) {
    if (!IsPlayableKey(virtualKey)) return -1;
    const UINT scanCode = VirtualKeyToScanCode(virtualKey);
    for (const ScanCodeNote& entry : kNotes)
        if (entry.scanCode == scanCode) return entry.note;
    return -1;
}
