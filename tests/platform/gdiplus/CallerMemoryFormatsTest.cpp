// Bitmaps over caller memory in the grey and indexed formats and with unpadded rows: what is
// accepted, how pixels read (palette, grey index, 16-bit upper byte), copies, and drawing onto one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// ColorPalette already contains one entry, so three colours need its size plus two more. The list
// must not be empty, because the subtraction is unsigned and would wrap.
std::vector<std::uint8_t> PaletteBytes(const std::vector<ARGB>& entries) {
    std::vector<std::uint8_t> bytes(sizeof(ColorPalette) + (entries.size() - 1) * sizeof(ARGB));
    auto* palette = reinterpret_cast<ColorPalette*>(bytes.data());
    palette->Flags = 0;
    palette->Count = static_cast<UINT>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) palette->Entries[i] = entries[i];
    return bytes;
}

// The status of GetPixel is dropped, so coordinates have to lie inside the bitmap for the result
// to mean anything.
ARGB At(const Bitmap& bitmap, INT x, INT y) {
    Color colour;
    bitmap.GetPixel(x, y, &colour);
    return colour.GetValue();
}

}  // namespace

TEST(CallerMemoryFormats, WhatIsAccepted) {
    // Enough for two rows at the widest stride below, 10 bytes.
    std::vector<BYTE> memory(64, 0);
    const struct {
        INT width, stride;
        PixelFormat format;
        bool accepted;
    } cases[] = {
        {3, 9, PixelFormat24bppRGB, true},        // rows not padded to words
        {3, 8, PixelFormat24bppRGB, false},       // shorter than a row
        {5, 5, PixelFormat8bppIndexed, true},
        {5, 10, PixelFormat16bppGrayScale, true},
        {5, 9, PixelFormat16bppGrayScale, false},
        {2, 8, PixelFormat32bppARGB, true},
        {2, 8, 0x12345, false},
    };
    for (const auto& c : cases) {
        Bitmap bitmap(c.width, 2, c.stride, c.format, memory.data());
        EXPECT_EQ(bitmap.GetLastStatus() == Ok, c.accepted) << c.width << " " << c.stride << " " << c.format;
        if (c.accepted) {
            EXPECT_EQ(bitmap.GetPixelFormat(), c.format);
        }
    }
    // Made bitmaps keep their formats.
    Bitmap indexed(4, 4, PixelFormat8bppIndexed);
    // The same two formats are accepted over caller memory above, but a bitmap that allocates its
    // own pixels refuses them.
    EXPECT_NE(indexed.GetLastStatus(), Ok);
    Bitmap grey(4, 4, PixelFormat16bppGrayScale);
    EXPECT_NE(grey.GetLastStatus(), Ok);
}

TEST(CallerMemoryFormats, IndexedPixelsReadTheirPaletteOrTheirIndexAsGrey) {
    // Index 200 is 0xC8, and it lies beyond the three palette entries set later.
    std::vector<BYTE> memory = {0, 1, 2, 200};
    Bitmap bitmap(4, 1, 4, PixelFormat8bppIndexed, memory.data());
    EXPECT_EQ(At(bitmap, 3, 0), 0xFFC8C8C8u) << "no palette: the index as grey";
    // The size of a palette with no entries: the structure less the one entry it contains.
    EXPECT_EQ(bitmap.GetPaletteSize(), static_cast<INT>(sizeof(ColorPalette) - sizeof(ARGB)));
    auto bytes = PaletteBytes({0xFF112233u, 0x80FF0000u, 0xFF00FF00u});
    ASSERT_EQ(bitmap.SetPalette(reinterpret_cast<ColorPalette*>(bytes.data())), Ok);
    EXPECT_EQ(At(bitmap, 0, 0), 0xFF112233u);
    EXPECT_EQ(At(bitmap, 1, 0), 0x80FF0000u);
    EXPECT_EQ(At(bitmap, 3, 0), 0xFF000000u) << "entries not given are opaque black";

    Bitmap* copy = bitmap.Clone(0, 0, 4, 1, PixelFormatDontCare);
    ASSERT_EQ(copy->GetLastStatus(), Ok);
    EXPECT_EQ(copy->GetPixelFormat(), PixelFormat32bppARGB) << "a copy is made in ARGB";
    // The copy has no indexes left to look up, so its pixels must already hold the palette
    // colours, including the half-transparent one.
    for (INT x = 0; x < 4; ++x) EXPECT_EQ(At(*copy, x, 0), At(bitmap, x, 0)) << x;
    // The caller owns what Clone returns.
    delete copy;

    Bitmap colour(2, 2, PixelFormat32bppARGB);
    EXPECT_NE(colour.SetPalette(reinterpret_cast<ColorPalette*>(bytes.data())), Ok) << "only an indexed bitmap";
}

TEST(CallerMemoryFormats, DrawingOntoAGreyFrameKeepsWhatItDoesNotTouch) {
    std::vector<BYTE> memory = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE};  // four 16-bit pixels
    Bitmap bitmap(4, 1, 8, PixelFormat16bppGrayScale, memory.data());
    // Samples are little-endian: 0x34, 0x12 is 0x1234, shown as grey 0x12.
    EXPECT_EQ(At(bitmap, 0, 0), 0xFF121212u) << "the upper byte";
    {
        Graphics graphics(&bitmap);
        SolidBrush red(Color(0xFFFF0000u));
        graphics.FillRectangle(&red, Rect(2, 0, 1, 1));
    }
    Color colour;
    bitmap.GetPixel(2, 0, &colour);  // also brings the memory up to date with the drawing
    // (255 + 0 + 0) / 3 is 85, or 0x55.
    EXPECT_EQ(colour.GetValue(), 0xFF555555u) << "red's mean grey";
    // Writing the whole frame back from its 8-bit greys would turn 0x1234 into 0x1212, so the low
    // byte shows that only the drawn pixel was stored.
    EXPECT_EQ(memory[0], 0x34) << "untouched pixels keep their low byte";
    EXPECT_EQ(memory[1], 0x12);
    EXPECT_EQ(memory[6], 0xF0);
    // The grey fills both bytes of the drawn sample, giving 0x5555.
    EXPECT_EQ(memory[4], 0x55);
    EXPECT_EQ(memory[5], 0x55);
}
