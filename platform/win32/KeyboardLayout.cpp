/*
 * Answers both layout questions by scanning one constant table of US keys, front to back, with the
 * first match winning. Each row ties a virtual key and its scan code to the characters typed
 * without and with Shift, so the two lookups cannot disagree. Nothing is modified, so calls from
 * several threads need no lock.
 */
#include "platform/win32/KeyboardLayout.h"

namespace {

struct LayoutKey {
    std::uint8_t virtualKey;
    std::uint8_t scanCode;
    char plain;    // typed without Shift
    char shifted;  // typed with Shift; 0 when the key types nothing more
};

// Virtual keys of the punctuation keys are the Win32 VK_OEM_ codes.
constexpr LayoutKey kKeys[] = {
    {0x1B, 1, '\x1b', 0},  {'1', 2, '1', '!'},    {'2', 3, '2', '@'},    {'3', 4, '3', '#'},    {'4', 5, '4', '$'},
    {'5', 6, '5', '%'},    {'6', 7, '6', '^'},    {'7', 8, '7', '&'},    {'8', 9, '8', '*'},    {'9', 10, '9', '('},
    {'0', 11, '0', ')'},   {0xBD, 12, '-', '_'},  {0xBB, 13, '=', '+'},  {0x08, 14, '\b', 0},   {0x09, 15, '\t', 0},
    {'Q', 16, 'q', 'Q'},   {'W', 17, 'w', 'W'},   {'E', 18, 'e', 'E'},   {'R', 19, 'r', 'R'},   {'T', 20, 't', 'T'},
    {'Y', 21, 'y', 'Y'},   {'U', 22, 'u', 'U'},   {'I', 23, 'i', 'I'},   {'O', 24, 'o', 'O'},   {'P', 25, 'p', 'P'},
    {0xDB, 26, '[', '{'},  {0xDD, 27, ']', '}'},  {0x0D, 28, '\r', 0},   {'A', 30, 'a', 'A'},   {'S', 31, 's', 'S'},
    {'D', 32, 'd', 'D'},   {'F', 33, 'f', 'F'},   {'G', 34, 'g', 'G'},   {'H', 35, 'h', 'H'},   {'J', 36, 'j', 'J'},
    {'K', 37, 'k', 'K'},   {'L', 38, 'l', 'L'},   {0xBA, 39, ';', ':'},  {0xDE, 40, '\'', '"'}, {0xC0, 41, '`', '~'},
    {0xDC, 43, '\\', '|'}, {'Z', 44, 'z', 'Z'},   {'X', 45, 'x', 'X'},   {'C', 46, 'c', 'C'},   {'V', 47, 'v', 'V'},
    {'B', 48, 'b', 'B'},   {'N', 49, 'n', 'N'},   {'M', 50, 'm', 'M'},   {0xBC, 51, ',', '<'},  {0xBE, 52, '.', '>'},
    {0xBF, 53, '/', '?'},  {0x20, 57, ' ', 0},
};

}  // namespace

std::int16_t VkKeyScanA(char character) {
    // Zero marks an empty shifted slot, so without this check it would match the first row and
    // come back as 0x11B.
    if (character == 0) return -1;
    for (const LayoutKey& key : kKeys) {
        if (key.plain == character) return std::int16_t(key.virtualKey);
        // Bit 8 is the Shift state: '!' gives 0x131, while '1' gives plain 0x31.
        if (key.shifted == character) return std::int16_t(0x100 | key.virtualKey);
    }
    return -1;
}

UINT UsLayoutScanCode(UINT virtualKey) {
    for (const LayoutKey& key : kKeys)
        if (key.virtualKey == virtualKey) return key.scanCode;
    return 0;
}
