#pragma once
// The colour-matrix formula of DrawImage pixel by pixel, for the tests of the drawing layer.
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/Gdiplus.h"

namespace qm::test {

// The colour-matrix formula pixel by pixel, as plainly as it can be written: straight channels
// 0..1 (formats without alpha opaque), the matrix, each result clamped to 0..1, premultiplied with
// rounding.
inline std::uint32_t ReferenceMatrixPixel(const BYTE* row, int x, Gdiplus::PixelFormat format,
                                          const Gdiplus::ColorMatrix& cm) {
    float in[4];
    if (format == Gdiplus::PixelFormat32bppPARGB || format == Gdiplus::PixelFormat32bppARGB) {
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        const std::uint32_t alpha = p >> 24;
        float k = 1.0f / 255.0f;
        if (format == Gdiplus::PixelFormat32bppPARGB) k = alpha == 0 ? 0.0f : 1.0f / float(alpha);
        in[0] = float((p >> 16) & 0xff) * k;
        in[1] = float((p >> 8) & 0xff) * k;
        in[2] = float(p & 0xff) * k;
        in[3] = float(alpha) * (1.0f / 255.0f);
    } else {
        const int size = format == Gdiplus::PixelFormat24bppRGB ? 3 : 4;
        const BYTE* p = row + size * x;
        in[0] = float(p[2]) / 255.0f;
        in[1] = float(p[1]) / 255.0f;
        in[2] = float(p[0]) / 255.0f;
        in[3] = 1.0f;
    }
    float v[4];
    for (int j = 0; j < 4; ++j) {
        float t = in[0] * cm.m[0][j] + in[1] * cm.m[1][j] + in[2] * cm.m[2][j] + in[3] * cm.m[3][j] + cm.m[4][j];
        v[j] = t < 0 ? 0 : (t > 1 ? 1 : t);
    }
    const float a255 = v[3] * 255.0f;
    return (std::uint32_t(a255 + 0.5f) << 24) | (std::uint32_t(v[0] * a255 + 0.5f) << 16) |
           (std::uint32_t(v[1] * a255 + 0.5f) << 8) | std::uint32_t(v[2] * a255 + 0.5f);
}

}  // namespace qm::test
