#pragma once
// The 32-bit mark word of an editor line and its families: red, yellow and blue marks, ten
// numbered bookmarks and one plain bookmark. The families decide the line's background tint and
// what its margin shows, red first.
#include <cstdint>

using LineFlags = std::uint32_t;

// A family is a run of bits; bit b of the family is its first bit + b.
struct LineFlagFamily {
    LineFlags mask;
    int firstBit;
};

// Bit 0 of the red family is the code error mark.
inline constexpr LineFlagFamily LineMarkRed{0x000000FFu, 0};
inline constexpr LineFlagFamily LineMarkYellow{0x0000FF00u, 8};
inline constexpr LineFlagFamily LineMarkBlue{0x001F0000u, 16};
// Bookmark n (0-9) is bit 21 + n; bit 31 is the plain bookmark.
inline constexpr LineFlagFamily LineBookmark{0xFFE00000u, 21};
inline constexpr LineFlags kNumberedBookmarks = 0x7FE00000u;
inline constexpr LineFlags kPlainBookmark = 0x80000000u;
inline constexpr int kBookmarkCount = 10;

// The bit of a family's bit b, or 0 when b lies outside the family.
constexpr LineFlags FamilyBit(const LineFlagFamily& family, int b) {
    if (b < 0 || b >= 32 - family.firstBit) return 0;
    const LineFlags bit = LineFlags(1) << (family.firstBit + b);
    return (family.mask & bit) ? bit : 0;
}
