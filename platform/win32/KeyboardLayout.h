#pragma once
// The US keyboard layout, one table for every question asked of it: which key and shift state
// type a character (VkKeyScanA) and which scan code a virtual key has.
#include <cstdint>

#include "platform/win32/Types.h"

// Low byte the virtual key, high byte the shift state (1 Shift) of the key that types the
// character; -1 for a character the layout does not type (every byte from 0x80 among them).
std::int16_t VkKeyScanA(char character);

// The set-1 scan code of a virtual key on the layout; 0 for a key outside it.
UINT UsLayoutScanCode(UINT virtualKey);
