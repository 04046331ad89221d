/*
 * Packs four 8-bit channels into one ARGB word and takes them out again by shifting; the channels
 * are stored straight, with no premultiplying.
 */
#pragma once
// A 32-bit ARGB colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
#include <cstdint>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Color {
public:
    using BYTE = std::uint8_t;
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    // Transparent is white with zero alpha, so it differs from a zero word.
    enum : ARGB { Black = 0xFF000000, White = 0xFFFFFFFF, Transparent = 0x00FFFFFF };

    Color() = default;
    Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}

    // The cast drops the higher channels: for 0x80FF4020, shifting by 16 gives 0x80FF and GetR
    // returns 0xFF.
    BYTE GetA() const { return BYTE(m_argb >> AlphaShift); }
    BYTE GetR() const { return BYTE(m_argb >> RedShift); }
    BYTE GetG() const { return BYTE(m_argb >> GreenShift); }
    BYTE GetB() const { return BYTE(m_argb >> BlueShift); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // Each channel is widened before shifting; as a promoted int, an alpha of 128 or more
        // would reach the sign bit.
        return (ARGB(a) << AlphaShift) | (ARGB(r) << RedShift) | (ARGB(g) << GreenShift) | ARGB(b);
    }

private:
    ARGB m_argb = Black;
};

}  // namespace Gdiplus
