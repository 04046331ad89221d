#pragma once
// A transparent bitmap with a graphics on it, and pixel probes, for the drawing-layer tests.
#include <cstdint>
#include <memory>

#include "platform/gdiplus/Gdiplus.h"

namespace gdiplus_test {

struct Canvas {
    explicit Canvas(int w = 64, int h = 64, Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppARGB)
        : bitmap(w, h, format), graphics(&bitmap) {}

    Gdiplus::ARGB At(int x, int y) {
        graphics.Flush();
        Gdiplus::Color c;
        bitmap.GetPixel(x, y, &c);
        return c.GetValue();
    }
    int Alpha(int x, int y) { return int(At(x, y) >> 24); }

    Gdiplus::Bitmap bitmap;
    Gdiplus::Graphics graphics;
};

inline int Red(Gdiplus::ARGB c) { return int((c >> 16) & 0xff); }
inline int Green(Gdiplus::ARGB c) { return int((c >> 8) & 0xff); }
inline int Blue(Gdiplus::ARGB c) { return int(c & 0xff); }

}  // namespace gdiplus_test
