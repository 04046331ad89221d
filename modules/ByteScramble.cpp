/*
 * Rotates each byte of a buffer left by a table entry chosen by its place in the payload, and
 * undoes this with the complementary left rotation.
 */
#include "modules/ByteScramble.h"

namespace {

BYTE RotateLeft(BYTE value, unsigned count) {
    // Masking turns a count of 8, which unscrambling passes for a zero entry, into a plain copy.
    count &= 7;
    return count == 0 ? value : static_cast<BYTE>((value << count) | (value >> (8 - count)));
}

}  // namespace

void ScrambleBytes(BYTE* bytes, std::size_t count, const RotationTable& table, std::size_t firstIndex) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] = RotateLeft(bytes[i], table[(firstIndex + i) % 4]);
}

void UnscrambleBytes(BYTE* bytes, std::size_t count, const RotationTable& table, std::size_t firstIndex) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] = RotateLeft(bytes[i], 8 - (table[(firstIndex + i) % 4] & 7));
}
