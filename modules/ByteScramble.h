#pragma once
// The byte scramble of stored payloads: byte k of a payload is rotated left by the low three bits
// of table[k mod 4] when stored and rotated right by the same count when read back.
#include <array>
#include <cstddef>

#include "platform/win32/Types.h"

using RotationTable = std::array<BYTE, 4>;

// firstIndex is the position of bytes[0] inside the payload, for payloads handled in pieces.
void ScrambleBytes(BYTE* bytes, std::size_t count, const RotationTable& table, std::size_t firstIndex = 0);
void UnscrambleBytes(BYTE* bytes, std::size_t count, const RotationTable& table, std::size_t firstIndex = 0);
