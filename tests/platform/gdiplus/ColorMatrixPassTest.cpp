#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gdiplus/ColorMatrixPass.h"
#include "support/ColorMatrixReference.h"

using namespace Gdiplus;
using qm::test::ReferenceMatrixPixel;
using qm::test::SepiaMatrix;

namespace {

ColorMatrix Grey() {
    ColorMatrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = 1.0f / 3;
    m.m[3][3] = 0.7f;
    m.m[4][4] = 1;
    return m;
}

// Every entry non-zero, so no term drops out and the order of the sums shows in the rounding.
ColorMatrix Dense() {
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) m.m[i][j] = float((i * 5 + j) % 7 - 2) * 0.1373f + (i == j ? 0.61f : 0.0f);
    return m;
}

// Results that are not numbers (infinity times zero) and far outside 0..1.
ColorMatrix NotANumber() {
    ColorMatrix m{};
    m.m[0][0] = std::numeric_limits<REAL>::infinity();
    m.m[1][0] = -std::numeric_limits<REAL>::infinity();
    m.m[2][1] = 3.0e6f;
    m.m[1][2] = -7.5f;
    m.m[3][3] = 1;
    return m;
}

}  // namespace

// Each vector width (the base instruction set, 256-bit and 512-bit vectors, as far as this
// processor has them) gives the pixels of the formula, in rows that end inside a run of groups.
TEST(ColorMatrixPass, EveryVectorWidthGivesTheReferencePixels) {
    const ColorMatrix matrices[] = {SepiaMatrix(), Grey(), Dense(), NotANumber()};
    const PixelFormat formats[] = {PixelFormat32bppPARGB, PixelFormat32bppARGB, PixelFormat32bppRGB,
                                   PixelFormat24bppRGB};
    constexpr int kWidth = 301, kHeight = 7, kX0 = 3;
    for (PixelFormat format : formats) {
        const int stride = ((kWidth * (format == PixelFormat24bppRGB ? 3 : 4)) + 3) / 4 * 4;
        std::vector<BYTE> bytes(std::size_t(stride) * kHeight);
        std::uint32_t state = 987654321;
        for (BYTE& b : bytes) {
            state = state * 1103515245u + 12345u;
            b = BYTE(state >> 23);
        }
        // Transparent, opaque and nearly transparent pixels at the start of the first row.
        for (int x = 0; x < 4; ++x) bytes[std::size_t(4 * x + 3)] = BYTE(x == 0 ? 0 : x == 1 ? 255 : x);
        for (const ColorMatrix& cm : matrices) {
            for (int bits : {128, 256, 512}) {
                for (int x1 : {kX0 + 1, kX0 + 15, kX0 + 17, kWidth}) {
                    const int outStride = (x1 - kX0) * 4;
                    std::vector<BYTE> out(std::size_t(outStride) * kHeight, 0xCD);
                    detail::ApplyColorMatrixWithVectors(bits, bytes.data(), stride, format, kX0, x1, 0, kHeight, cm,
                                                        out.data(), outStride);
                    int wrong = 0;
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = kX0; x < x1; ++x) {
                            std::uint32_t got;
                            std::memcpy(&got, out.data() + std::size_t(y) * outStride + 4 * (x - kX0), 4);
                            const std::uint32_t expected =
                                ReferenceMatrixPixel(bytes.data() + std::size_t(y) * stride, x, format, cm);
                            if (got != expected && wrong++ < 3)
                                ADD_FAILURE() << bits << "-bit vectors, format " << format << ", pixels to " << x1
                                              << ", at (" << x << ", " << y << "): " << std::hex << got
                                              << " instead of " << expected;
                        }
                    EXPECT_EQ(wrong, 0);
                }
            }
        }
    }
}
