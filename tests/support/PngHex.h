#pragma once
// The PNG file of a small image of one colour as the lower-case hexadecimal text that Ruby's
// Bitmap._load reads, written by the GDI+ layer's PNG encoder.
#include <string>

#include "core/GdiplusHelpers.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/MemoryStream.h"

namespace qm::test {

inline std::string PngHex(int width, int height, Gdiplus::ARGB colour) {
    Gdiplus::Bitmap image(width, height, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetPixel(x, y, Gdiplus::Color(colour));
    CLSID png;
    MemoryStream stream;
    if (GetEncoderClsid(u"image/png", &png) < 0 || image.Save(&stream, &png) != Gdiplus::Ok) return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (BYTE byte : stream.Data()) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

}  // namespace qm::test
