/*
 * Exercises the Bitmap class of the Gdiplus layer: pixel access, locking, cloning, rotation,
 * metadata, and encoding and decoding through memory streams and files. Most tests start from the
 * small image made by Sample, pass it through one operation and compare pixels or sizes with
 * values worked out by hand. EncodeToBytes and Decode form the round trip, with EncoderFor
 * supplying the class id that Save needs. Failures are expected to come back as a status on a
 * Bitmap object that still exists, so tests read GetLastStatus from the result instead of looking
 * for null.
 */
#include "platform/gdiplus/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Canvas.h"
#include "support/TempFolder.h"

using namespace Gdiplus;

namespace {

// Asks for the count and byte size first, then fetches the list. The comparison is exact,
// including case, and clsid is written only on a match, so the result must be checked before clsid
// is used.
bool EncoderFor(const std::u16string& mime, CLSID& clsid) {
    UINT n = 0, size = 0;
    GetImageEncodersSize(&n, &size);
    std::vector<ImageCodecInfo> codecs(n);
    if (GetImageEncoders(n, size, codecs.data()) != Ok) return false;
    for (const auto& c : codecs)
        if (mime == c.MimeType) {
            clsid = c.Clsid;
            return true;
        }
    return false;
}

std::vector<BYTE> EncodeToBytes(Image& image, const std::u16string& mime) {
    CLSID clsid;
    EXPECT_TRUE(EncoderFor(mime, clsid));
    MemoryStream stream;
    EXPECT_EQ(image.Save(&stream, &clsid), Ok);
    return stream.Data();
}

// The stream is gone when this returns, so callers use the bitmap without its source. Undecodable
// bytes are expected to give an object with a failed status, not a null pointer.
std::unique_ptr<Bitmap> Decode(const std::vector<BYTE>& bytes) {
    MemoryStream stream(bytes.data(), bytes.size());
    return std::unique_ptr<Bitmap>(Bitmap::FromStream(&stream));
}

// A small image whose pixels all differ, with some transparency.
std::unique_ptr<Bitmap> Sample(PixelFormat format = PixelFormat32bppARGB) {
    auto b = std::make_unique<Bitmap>(5, 3, format);
    // Red and blue follow x, green follows y, and only row 1 is opaque. Pixel (1, 1) is alpha 255,
    // red 40, green 80, blue 170, or 0xFF2850AA, the value the LockBits test expects.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b->SetPixel(x, y, Color(BYTE(y == 1 ? 255 : 200), BYTE(40 * x), BYTE(80 * y), BYTE(200 - 30 * x)));
    return b;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. 0u - (c & 1) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in without a branch.
std::uint32_t Crc32(const BYTE* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Appends the most significant byte first, as PNG requires: 13 becomes 0, 0, 0, 13.
void PutBE(std::vector<BYTE>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(BYTE(x >> s));
}

// A PNG that declares the given size and carries one tiny (wrong) data chunk.
std::vector<BYTE> PngHeaderOfSize(std::uint32_t w, std::uint32_t h) {
    std::vector<BYTE> v = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The chunk type is kept together with the data because the CRC covers both, while the length
    // field counts the data alone.
    std::vector<BYTE> ihdr = {'I', 'H', 'D', 'R'};
    PutBE(ihdr, w);
    PutBE(ihdr, h);
    // Bit depth 8, colour type 6 (RGBA), then default compression and filter and no interlacing.
    // With the two four-byte sizes this makes the 13 data bytes declared below.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    PutBE(v, 13);
    v.insert(v.end(), ihdr.begin(), ihdr.end());
    PutBE(v, Crc32(ihdr.data(), ihdr.size()));
    std::vector<BYTE> idat = {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    // Twelve bytes in idat less the four of the type name.
    PutBE(v, 8);
    v.insert(v.end(), idat.begin(), idat.end());
    PutBE(v, Crc32(idat.data(), idat.size()));
    return v;
}

// Widens byte by byte, which gives the right text for ASCII paths only.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

TEST(GdiplusBitmap, SetPixelGetPixel_KeepStraightColoursExactly) {
    for (PixelFormat f : {PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat24bppRGB}) {
        Bitmap b(4, 4, f);
        EXPECT_EQ(b.GetPixelFormat(), f);
        Color c;
        b.GetPixel(0, 0, &c);
        EXPECT_EQ(c.GetValue(), f == PixelFormat24bppRGB ? 0xFF000000u : 0u);  // new bitmaps are transparent
        b.SetPixel(1, 2, Color(255, 12, 34, 56));
        b.GetPixel(1, 2, &c);
        // 12, 34 and 56 are 0x0C, 0x22 and 0x38, in ARGB order.
        EXPECT_EQ(c.GetValue(), 0xFF0C2238u);
        // Valid coordinates run from 0 to 3, so x = 4 is the first one past the edge.
        EXPECT_EQ(b.GetPixel(4, 0, &c), InvalidParameter);
        EXPECT_EQ(b.SetPixel(-1, 0, c), InvalidParameter);
    }
    // With alpha 3, red 200 would premultiply to about 2 and come back as 170, so an exact match
    // proves that straight values are stored.
    Bitmap straight(1, 1, PixelFormat32bppARGB);
    straight.SetPixel(0, 0, Color(3, 200, 100, 50));  // premultiplying would lose these
    Color c;
    straight.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0x03C86432u);
}

TEST(GdiplusBitmap, DrawingKeepsUntouchedStraightPixelsExact) {
    Bitmap b(4, 1, PixelFormat32bppARGB);
    b.SetPixel(3, 0, Color(3, 200, 100, 50));
    {
        // The inner scope ends the Graphics before the pixels are read. The fill covers x = 0 and
        // 1, leaving the nearly transparent pixel at x = 3 outside it; a trip of the whole bitmap
        // through premultiplied form would change that pixel.
        Graphics g(&b);
        SolidBrush red(Color(255, 255, 0, 0));
        g.FillRectangle(&red, 0, 0, 2, 1);
    }
    Color c;
    b.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    b.GetPixel(3, 0, &c);
    EXPECT_EQ(c.GetValue(), 0x03C86432u);
}

TEST(GdiplusBitmap, SizesBeyondTheLimitAreRefused) {
    Bitmap huge(kMaxImageSide + 1, 1);
    EXPECT_EQ(huge.GetLastStatus(), OutOfMemory);
    EXPECT_EQ(huge.GetWidth(), 0u);
    // 900 million pixels, or 3.6 billion bytes at four bytes a pixel, so the area is refused as
    // well as a single long side.
    Bitmap tooMany(30000, 30000);
    EXPECT_EQ(tooMany.GetLastStatus(), OutOfMemory);
    Bitmap zero(0, 5);
    EXPECT_EQ(zero.GetLastStatus(), InvalidParameter);
    Bitmap indexed(4, 4, 0x00030803);
    EXPECT_EQ(indexed.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusBitmap, LockBits_ConvertsAndWritesBack) {
    auto b = Sample(PixelFormat32bppARGB);
    BitmapData data;
    // Columns 1 to 3 of rows 1 and 2. The stride of 12 checked below is three pixels of four
    // bytes, the width of the locked part and not of the whole bitmap.
    Rect r(1, 1, 3, 2);
    ASSERT_EQ(b->LockBits(&r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
    EXPECT_EQ(data.Width, 3u);
    EXPECT_EQ(data.Stride, 12);
    std::uint32_t first;
    std::memcpy(&first, data.Scan0, 4);
    EXPECT_EQ(first, 0xFF2850AAu);  // row 1 is opaque: premultiplied equals straight
    // A second lock is refused while the first is open. It is passed the same data, which must
    // survive the refusal because the write and the unlock below still use it.
    EXPECT_EQ(b->LockBits(&r, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
    const std::uint32_t green = 0xFF00FF00u;
    // Scan0 points at the top-left of the locked rectangle, so this changes bitmap pixel (1, 1),
    // which is read back after the unlock.
    std::memcpy(data.Scan0, &green, 4);
    ASSERT_EQ(b->UnlockBits(&data), Ok);
    Color c;
    b->GetPixel(1, 1, &c);
    EXPECT_EQ(c.GetValue(), green);

    // A null rectangle locks the whole bitmap.
    ASSERT_EQ(b->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    EXPECT_EQ(data.Stride, 16);  // 5 × 3 bytes rounded up to whole words
    b->UnlockBits(&data);
    // Columns 3 to 5, of which the bitmap has only 3 and 4. The rectangle is refused, not clipped.
    Rect outside(3, 0, 3, 1);
    EXPECT_EQ(b->LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
}

TEST(GdiplusBitmap, CloneConvertsAPart) {
    auto b = Sample();
    std::unique_ptr<Bitmap> part(b->Clone(Rect(1, 1, 2, 2), PixelFormat32bppPARGB));
    ASSERT_EQ(part->GetLastStatus(), Ok);
    EXPECT_EQ(part->GetWidth(), 2u);
    EXPECT_EQ(part->GetPixelFormat(), PixelFormat32bppPARGB);
    Color a, c;
    // Source pixel (1, 1) becomes (0, 0) of the part. Row 1 is opaque, so the change to
    // premultiplied form loses nothing and the values can be compared exactly.
    b->GetPixel(1, 1, &a);
    part->GetPixel(0, 0, &c);
    EXPECT_EQ(a.GetValue(), c.GetValue());
    // Columns 4 and 5 reach past the width of 5. Clone still returns an object, and its status
    // carries the failure.
    std::unique_ptr<Bitmap> bad(b->Clone(Rect(4, 0, 2, 2), PixelFormat32bppARGB));
    EXPECT_NE(bad->GetLastStatus(), Ok);
}

TEST(GdiplusBitmap, Encoders_ListPngByExactMimeType) {
    CLSID clsid;
    EXPECT_TRUE(EncoderFor(u"image/png", clsid));
    EXPECT_TRUE(EncoderFor(u"image/jpeg", clsid));
    EXPECT_TRUE(EncoderFor(u"image/bmp", clsid));
    EXPECT_TRUE(EncoderFor(u"image/tiff", clsid));
    EXPECT_FALSE(EncoderFor(u"IMAGE/PNG", clsid));
}

TEST(GdiplusBitmap, Png_StartsWithTheSignatureAndDecodesBack) {
    for (PixelFormat f : {PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat24bppRGB}) {
        auto b = Sample(f);
        std::vector<BYTE> png = EncodeToBytes(*b, u"image/png");
        const BYTE signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
        // IHDR read by hand: width and height big-endian at bytes 16 and 20.
        EXPECT_EQ(png[19], 5);
        // Bytes 19 and 23 are the low bytes of the width and the height.
        EXPECT_EQ(png[23], 3);
        auto back = Decode(png);
        ASSERT_EQ(back->GetLastStatus(), Ok);
        ASSERT_EQ(back->GetWidth(), 5u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                Color a, c;
                b->GetPixel(x, y, &a);
                back->GetPixel(x, y, &c);
                // Alpha 200 goes through premultiplied form on the way out.
                EXPECT_EQ(c.GetA(), a.GetA());
                // For example, red 40 at alpha 200 premultiplies to 31, which converts back to
                // 39.5, so the result can be one step off.
                EXPECT_NEAR(c.GetR(), a.GetR(), 1);
                EXPECT_NEAR(c.GetG(), a.GetG(), 1);
                EXPECT_NEAR(c.GetB(), a.GetB(), 1);
            }
    }
}

TEST(GdiplusBitmap, OtherEncodersRoundTrip) {
    auto b = Sample(PixelFormat24bppRGB);
    // JPEG is lossy, so only the status and the size are compared here, not the colours.
    for (const char16_t* mime : {u"image/bmp", u"image/tiff", u"image/jpeg"}) {
        auto back = Decode(EncodeToBytes(*b, mime));
        // Takes ten units: the whole of the tiff and jpeg names, and the bmp name with its
        // terminator. A shorter name in the list would be read past its end.
        ASSERT_EQ(back->GetLastStatus(), Ok) << std::string(mime, mime + 10);
        EXPECT_EQ(back->GetWidth(), 5u);
        EXPECT_EQ(back->GetHeight(), 3u);
    }
}

TEST(GdiplusBitmap, SaveToFileAndFromFile) {
    const qm::test::TempFolder folder;
    const std::string path = folder.Path() + "/save.png";
    auto b = Sample();
    CLSID clsid;
    ASSERT_TRUE(EncoderFor(u"image/png", clsid));
    const std::u16string wpath = Wide(path);
    ASSERT_EQ(b->Save(wpath.c_str(), &clsid), Ok);
    std::unique_ptr<Bitmap> back(Bitmap::FromFile(wpath.c_str()));
    EXPECT_EQ(back->GetLastStatus(), Ok);
    EXPECT_EQ(back->GetWidth(), 5u);
    std::unique_ptr<Image> image(Image::FromFile(wpath.c_str()));
    EXPECT_EQ(image->GetHeight(), 3u);
    // Removing the file serves two checks: FromFile must report it missing, and the failed save at
    // the end must not bring it back.
    std::remove(path.c_str());
    std::unique_ptr<Bitmap> missing(Bitmap::FromFile(wpath.c_str()));
    EXPECT_EQ(missing->GetLastStatus(), FileNotFound);
    EXPECT_EQ(missing->GetWidth(), 0u);
    CLSID unknown{};
    EXPECT_NE(b->Save(wpath.c_str(), &unknown), Ok);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);  // a failed save writes nothing
}

TEST(GdiplusBitmap, BadData_GivesAStatusNotACrash) {
    // Noisy enough that half the file cuts into the pixel data.
    Bitmap b(64, 64, PixelFormat32bppARGB);
    // Multiplying by an odd constant modulo 2^32 gives 4096 different values, alpha included, so
    // the data compresses poorly.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) b.SetPixel(x, y, Color(ARGB(0x9E3779B9u * std::uint32_t(y * 64 + x + 1))));
    std::vector<BYTE> png = EncodeToBytes(b, u"image/png");
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        Status expected;
    };
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    // Data that begins as a PNG but breaks off gives GenericError, data of no supported kind gives
    // UnknownImageFormat, and a header declaring too large an image gives ValueOverflow.
    const Case cases[] = {
        {"truncated", std::vector<BYTE>(png.begin(), png.begin() + long(png.size() / 2)), GenericError},
        {"signature only", std::vector<BYTE>(png.begin(), png.begin() + 8), GenericError},
        {"garbage", std::vector<BYTE>(64, 0x5A), UnknownImageFormat},
        {"empty", {}, UnknownImageFormat},
        {"svg", std::vector<BYTE>(svg.begin(), svg.end()), UnknownImageFormat},
        {"huge", PngHeaderOfSize(200000, 200000), ValueOverflow},
        {"too many pixels", PngHeaderOfSize(30000, 30000), ValueOverflow},
    };
    // Whatever the cause, the failed bitmap must stay usable as an object: no size, no pixels, and
    // an error status from a Graphics or a pixel read on it.
    for (const Case& k : cases) {
        auto back = Decode(k.bytes);
        EXPECT_EQ(back->GetLastStatus(), k.expected) << k.what;
        EXPECT_EQ(back->GetWidth(), 0u) << k.what;
        EXPECT_FALSE(back->HasPixels());
        Graphics g(back.get());
        EXPECT_EQ(g.GetLastStatus(), InvalidParameter) << k.what;
        Color c;
        EXPECT_EQ(back->GetPixel(0, 0, &c), InvalidParameter);
    }
}

TEST(GdiplusBitmap, RotateFlip_MovesPixelsAndSwapsSides) {
    struct Case {
        RotateFlipType type;
        int w, h;
        int x, y;  // where the original top-left pixel ends up
    };
    // The flip follows the rotation. Turning 5 × 3 by 90 degrees moves (x, y) to (2 - y, x), so
    // the corner lands at (2, 0) of a 3 × 5 image; mirroring that in x gives (0, 0) for
    // Rotate90FlipX.
    const Case cases[] = {
        {RotateNoneFlipNone, 5, 3, 0, 0}, {Rotate90FlipNone, 3, 5, 2, 0}, {Rotate180FlipNone, 5, 3, 4, 2},
        {Rotate270FlipNone, 3, 5, 0, 4},  {RotateNoneFlipX, 5, 3, 4, 0},  {Rotate90FlipX, 3, 5, 0, 0},
        {Rotate180FlipX, 5, 3, 0, 2},     {Rotate270FlipX, 3, 5, 2, 4},
    };
    for (const Case& k : cases) {
        auto b = Sample();
        Color corner;
        // Read beforehand, since RotateFlip changes the bitmap in place. No other pixel of the
        // sample has this colour, so a match fixes the position.
        b->GetPixel(0, 0, &corner);
        ASSERT_EQ(b->RotateFlip(k.type), Ok);
        EXPECT_EQ(int(b->GetWidth()), k.w) << k.type;
        EXPECT_EQ(int(b->GetHeight()), k.h) << k.type;
        Color c;
        b->GetPixel(k.x, k.y, &c);
        EXPECT_EQ(c.GetValue(), corner.GetValue()) << k.type;
    }
}

TEST(GdiplusBitmap, PropertyItem_OrientationAbsentFromOwnImages) {
    auto b = Sample();
    EXPECT_EQ(b->GetPropertyItemSize(PropertyTagOrientation), 0u);
    PropertyItem item;
    EXPECT_EQ(b->GetPropertyItem(PropertyTagOrientation, sizeof item, &item), PropertyNotFound);
}

TEST(GdiplusBitmap, PropertyItem_ReadsTheExifOrientationOfAJpeg) {
    auto b = Sample(PixelFormat24bppRGB);
    std::vector<BYTE> jpeg = EncodeToBytes(*b, u"image/jpeg");
    ASSERT_GT(jpeg.size(), 2u);
    // An APP1 segment with one IFD entry: orientation (0x0112), SHORT, 6.
    const BYTE app1[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00,
                         0x00, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x00};
    // The segment goes directly behind the two-byte start marker. Its length field 0x22 is 34, the
    // 36 bytes of the array less the two of its own marker.
    jpeg.insert(jpeg.begin() + 2, std::begin(app1), std::end(app1));
    auto back = Decode(jpeg);
    ASSERT_EQ(back->GetLastStatus(), Ok);
    UINT size = back->GetPropertyItemSize(PropertyTagOrientation);
    // The size covers the structure and the two-byte value together, so one buffer has to hold
    // both.
    ASSERT_GE(size, sizeof(PropertyItem) + 2);
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(back->GetPropertyItem(PropertyTagOrientation, size, item), Ok);
    EXPECT_EQ(item->type, PropertyTagTypeShort);
    EXPECT_EQ(*static_cast<std::uint16_t*>(item->value), 6);
    EXPECT_EQ(back->GetWidth(), 5u);  // decoding itself does not turn the image
}
