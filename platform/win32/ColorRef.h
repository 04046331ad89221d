#pragma once
// A GDI colour: red in the low byte, then green and blue.
#include "platform/win32/Types.h"

using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) { return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16); }
constexpr BYTE GetRValue(COLORREF colour) { return BYTE(colour); }
constexpr BYTE GetGValue(COLORREF colour) { return BYTE(colour >> 8); }
constexpr BYTE GetBValue(COLORREF colour) { return BYTE(colour >> 16); }
// Between a GDI colour and a 0xAARRGGBB one: red and blue swap places; the alpha is dropped, or
// opaque.
constexpr COLORREF ColorRefFromArgb(DWORD argb) { return RGB(BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb)); }
constexpr DWORD ArgbFromColorRef(COLORREF colour) {
    return 0xFF000000u | (DWORD(GetRValue(colour)) << 16) | (DWORD(GetGValue(colour)) << 8) | GetBValue(colour);
}
