/*
 * Draws images onto other bitmaps and checks the resulting pixels: plain and scaled copies, cached
 * bitmaps, cloned parts and colour matrices. Small cases draw onto a Canvas and probe pixels just
 * inside and just outside the expected area, so a wrong position or size shows up as well as a
 * wrong colour. Colour matrices are tested twice, first with a few results worked out by hand
 * within a tolerance, then bit for bit against ReferenceMatrixPixel over large generated images in
 * four pixel formats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Canvas.h"
#include "support/ColorMatrixReference.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;
using qm::test::ReferenceMatrixPixel;

namespace {

std::unique_ptr<Bitmap> Solid(int w, int h, ARGB color, PixelFormat format = PixelFormat32bppARGB) {
    auto b = std::make_unique<Bitmap>(w, h, format);
    Graphics g(b.get());
    g.Clear(Color(color));
    return b;
}

// Rows stand for the inputs red, green, blue, alpha and a constant 1, columns for the outputs, so
// m[4][1] adds a fixed amount to green. Tests start from this matrix and change single entries.
ColorMatrix Identity() {
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
    return m;
}

}  // namespace

TEST(GdiplusDrawImage, PlainDrawCopiesPixelsExactly) {
    // Only two opposite corners are set. Drawn at (4, 5), they land on (4, 5) and (6, 6), and the
    // probes at x = 3 and x = 7 lie just outside the three columns.
    auto src = std::make_unique<Bitmap>(3, 2, PixelFormat32bppARGB);
    src->SetPixel(0, 0, Color(255, 1, 2, 3));
    src->SetPixel(2, 1, Color(255, 200, 100, 50));
    Canvas c(10, 10);
    ASSERT_EQ(c.graphics.DrawImage(src.get(), 4, 5), Ok);
    EXPECT_EQ(c.At(4, 5), 0xFF010203u);
    EXPECT_EQ(c.At(6, 6), 0xFFC86432u);
    EXPECT_EQ(c.At(3, 5), 0u);
    EXPECT_EQ(c.At(7, 5), 0u);
}

TEST(GdiplusDrawImage, SourceAndDestinationRectangles) {
    auto src = Solid(4, 4, 0xFF0000FF);
    {
        Graphics g(src.get());
        SolidBrush red(Color(255, 255, 0, 0));
        g.FillRectangle(&red, 2, 2, 2, 2);
    }
    Canvas c(20, 20);
    // The red quarter, scaled to 8 × 8 at (10, 10).
    c.graphics.DrawImage(src.get(), RectF(10, 10, 8, 8), 2, 2, 2, 2, UnitPixel);
    // Two source pixels become eight, so the square covers 10 to 17 in both directions. The blue
    // next to the red quarter would tint this edge if scaling took in pixels from outside the
    // source rectangle.
    EXPECT_EQ(c.At(10, 10), 0xFFFF0000u);
    EXPECT_EQ(c.At(17, 17), 0xFFFF0000u);
    EXPECT_EQ(c.At(9, 9), 0u);
    EXPECT_EQ(c.At(18, 18), 0u);
}

TEST(GdiplusDrawImage, ColorMatrix_AppliesToStraightColours) {
    struct Case {
        const char* what;
        ColorMatrix matrix;
        ARGB source;
        ARGB expected;
    };
    // 255 × 0.5 is 127.5, so opaque red is expected at alpha 0x80 with its colour unchanged.
    ColorMatrix half = Identity();
    half.m[3][3] = 0.5f;
    ColorMatrix grey = Identity();
    // Each output colour is the mean of the three inputs: 0x30, 0x60 and 0xC0 are 48, 96 and 192,
    // whose mean is 112, or 0x70.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) grey.m[i][j] = 1.0f / 3;
    ColorMatrix swap{};
    swap.m[0][2] = swap.m[1][1] = swap.m[2][0] = swap.m[3][3] = swap.m[4][4] = 1;
    ColorMatrix offset = Identity();
    offset.m[4][1] = 0.5f;
    // Alpha 0x40 doubles to 0x80 while white stays white, which holds only if the matrix works on
    // straight colours and not on premultiplied ones.
    ColorMatrix boost = Identity();
    boost.m[3][3] = 2;
    const Case cases[] = {
        {"half alpha", half, 0xFFFF0000, 0x80FF0000},
        {"grey", grey, 0xFF3060C0, 0xFF707070},
        {"swap red and blue", swap, 0xFF102030, 0xFF302010},
        {"translation row", offset, 0xFF000000, 0xFF008000},
        {"alpha raised", boost, 0x40FFFFFF, 0x80FFFFFF},
    };
    for (const Case& k : cases) {
        auto src = Solid(2, 2, k.source);
        Canvas c(4, 4);
        ImageAttributes attributes;
        attributes.SetColorMatrix(&k.matrix, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
        ASSERT_EQ(c.graphics.DrawImage(src.get(), RectF(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel, &attributes), Ok);
        ARGB got = c.At(1, 1);
        // Channels are compared one at a time, because a rounding step of one in a low channel is
        // harmless but a difference between whole ARGB values would be hard to bound.
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xff), int((k.expected >> shift) & 0xff), 2) << k.what;
        EXPECT_EQ(c.At(3, 3), 0u) << k.what;
    }
}

TEST(GdiplusDrawImage, CachedBitmap_IsACopyMadeOnce) {
    auto src = Solid(4, 4, 0xFF00FF00, PixelFormat32bppPARGB);
    Canvas target(10, 10);
    CachedBitmap cached(src.get(), &target.graphics);
    ASSERT_EQ(cached.GetLastStatus(), Ok);
    {
        // The source turns red after the cached bitmap is made, so the green pixels expected below
        // can only come from the copy.
        Graphics g(src.get());
        g.Clear(Color(255, 255, 0, 0));
    }
    target.graphics.TranslateTransform(3, 2);
    target.graphics.ScaleTransform(5, 5);  // ignored: a cached bitmap draws at its own size
    ASSERT_EQ(target.graphics.DrawCachedBitmap(&cached, 0, 0), Ok);
    // The translation does apply: the 4 × 4 image covers x 3 to 6 and y 2 to 5. Scaled by five it
    // would also cover (7, 6), which must stay empty.
    EXPECT_EQ(target.At(3, 2), 0xFF00FF00u);
    EXPECT_EQ(target.At(6, 5), 0xFF00FF00u);
    EXPECT_EQ(target.At(7, 6), 0u);
    EXPECT_EQ(target.graphics.DrawCachedBitmap(nullptr, 0, 0), InvalidParameter);
}

TEST(GdiplusDrawImage, DrawingAnOffscreenBufferPart) {
    // A 32-bit premultiplied buffer drawn in pieces, as a window's back buffer is.
    Bitmap buffer(20, 20, PixelFormat32bppPARGB);
    {
        Graphics g(&buffer);
        g.Clear(Color(255, 10, 20, 30));
    }
    std::unique_ptr<Bitmap> part(buffer.Clone(Rect(5, 5, 10, 10), PixelFormat32bppPARGB));
    Canvas c(30, 30);
    c.graphics.DrawImage(part.get(), 5.0f, 5.0f);
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E. Ten pixels from 5 end at 14, so (15, 15) is the first
    // one outside on the diagonal.
    EXPECT_EQ(c.At(5, 5), 0xFF0A141Eu);
    EXPECT_EQ(c.At(14, 14), 0xFF0A141Eu);
    EXPECT_EQ(c.At(15, 15), 0u);
}

TEST(GdiplusDrawImage, ColorMatrix_GivesTheReferencePixelsInEveryFormat) {
    ColorMatrix grey{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) grey.m[i][j] = 1.0f / 3;
    grey.m[3][3] = 0.7f;
    grey.m[4][4] = 1;
    ColorMatrix mixed = Identity();
    mixed.m[0][1] = -0.4f;
    mixed.m[2][0] = 0.25f;
    mixed.m[1][3] = 0.3f;   // alpha taken partly from green
    mixed.m[4][2] = -0.1f;  // translation row
    mixed.m[3][3] = 1.6f;
    ColorMatrix harsh{};
    harsh.m[0][0] = 40.0f;   // results far outside 0..1 are clamped
    harsh.m[1][2] = -7.5f;
    harsh.m[2][1] = 3.0e6f;
    harsh.m[3][3] = 0.02f;   // nearly transparent, so rounding decides
    harsh.m[4][0] = 0.5f;
    harsh.m[4][2] = 0.9f;
    ColorMatrix dense{};  // every entry counts, so the order of the sums shows in the rounding
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) dense.m[i][j] = float((i * 5 + j) % 7 - 2) * 0.1373f + (i == j ? 0.61f : 0.0f);
    const ColorMatrix matrices[] = {grey, mixed, harsh, dense};
    const PixelFormat formats[] = {PixelFormat32bppPARGB, PixelFormat32bppARGB, PixelFormat32bppRGB,
                                   PixelFormat24bppRGB};

    // 509 pixels a row, so rows end in part of a group of four; the bytes come from a plain
    // generator, premultiplied rows with colours above their alpha included.
    constexpr int kWidth = 509, kHeight = 512;
    for (PixelFormat format : formats) {
        // Rounds the row up to whole words: 509 × 3 is 1527 and becomes 1528, while 509 × 4 is
        // 2036 already.
        const int stride = ((kWidth * (format == PixelFormat24bppRGB ? 3 : 4)) + 3) / 4 * 4;
        std::vector<BYTE> bytes(std::size_t(stride) * kHeight);
        std::uint32_t state = 12345;
        for (BYTE& b : bytes) {
            state = state * 1103515245u + 12345u;
            // Takes higher bits of the state, as the low bits of such a generator repeat after
            // short periods.
            b = BYTE(state >> 23);
        }
        // In the 32-bit formats these bytes are the alphas of the first four pixels, 0, 255, 2 and
        // 3, so the extremes are sure to occur. In the 24-bit format they are ordinary colour
        // bytes.
        for (int x = 0; x < 4; ++x) bytes[std::size_t(4 * x + 3)] = BYTE(x == 0 ? 0 : x == 1 ? 255 : x);
        // The bitmap lies over this memory, so bytes has to outlive it, and the reference reads
        // the same input as the drawing.
        Bitmap source(kWidth, kHeight, stride, format, bytes.data());
        for (const ColorMatrix& cm : matrices) {
            Bitmap target(kWidth, kHeight, PixelFormat32bppPARGB);
            {
                // The Graphics ends with this scope, before the target is locked and read.
                Graphics g(&target);
                ImageAttributes attributes;
                attributes.SetColorMatrix(&cm, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
                ASSERT_EQ(g.DrawImage(&source, RectF(0, 0, kWidth, kHeight), 0, 0, kWidth, kHeight, UnitPixel,
                                      &attributes),
                          Ok);
            }
            BitmapData data{};
            Rect all(0, 0, kWidth, kHeight);
            // Locked in the target's own format, so no conversion can alter the values before the
            // exact comparison.
            ASSERT_EQ(target.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    std::uint32_t got;
                    std::memcpy(&got, static_cast<const BYTE*>(data.Scan0) + std::size_t(y) * data.Stride + 4 * x, 4);
                    const std::uint32_t expected =
                        ReferenceMatrixPixel(bytes.data() + std::size_t(y) * stride, x, format, cm);
                    // The counter rises on each mismatch, but only the first three are printed;
                    // the total is checked after the loops.
                    if (got != expected && wrong++ < 3)
                        ADD_FAILURE() << "format " << format << " at (" << x << ", " << y << "): " << std::hex << got
                                      << " instead of " << expected;
                }
            target.UnlockBits(&data);
            EXPECT_EQ(wrong, 0) << "format " << format;
        }
    }
}
