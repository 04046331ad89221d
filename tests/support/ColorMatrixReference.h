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

// A matrix whose three colour columns all differ, with a translation row: no part drops out.
inline Gdiplus::ColorMatrix SepiaMatrix() {
    const Gdiplus::REAL sepia[3][3] = {{0.393f, 0.349f, 0.272f}, {0.769f, 0.686f, 0.534f}, {0.189f, 0.168f, 0.131f}};
    Gdiplus::ColorMatrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = sepia[i][j];
    m.m[3][3] = 0.9f;
    m.m[4][0] = 0.02f;
    m.m[4][1] = 0.01f;
    m.m[4][2] = -0.01f;
    m.m[4][4] = 1;
    return m;
}

}  // namespace qm::test
