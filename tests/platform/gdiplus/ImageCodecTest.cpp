/*
 * Checks how image bytes are matched to a loader, how their headers are measured against the data,
 * and what decoding gives. Input comes from the library's own encoders, from an icon built by hand
 * and from small BMP files; damaged versions are made by copying a good file and overwriting one
 * field or cutting it short. The table tests put the bytes through AcceptedLoaderFor, or through
 * HeaderFitsData and then DecodeImage, whose answers must agree.
 */
#include "platform/gdiplus/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "support/BmpBytes.h"

using namespace Gdiplus;
using qm::test::Bmp24;

namespace {

std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

void Put32(std::vector<BYTE>& v, std::size_t at, std::uint32_t x) {
    // Overwrites four bytes that already exist and never grows the data. A field outside it is
    // reported as a failure, since the case would otherwise test an unchanged file.
    if (at + 4 > v.size()) {
        ADD_FAILURE() << "no field at " << at;
        return;
    }
    // Lowest byte first, the byte order of BMP and ICO fields.
    for (int i = 0; i < 4; ++i) v[at + std::size_t(i)] = BYTE(x >> (8 * i));
}

std::vector<BYTE> Encoded(const char16_t* mime) {
    Bitmap image(3, 2, PixelFormat32bppARGB);
    image.SetPixel(1, 1, Color(255, 10, 20, 30));
    UINT n = 0, size = 0;
    GetImageEncodersSize(&n, &size);
    std::vector<ImageCodecInfo> codecs(n);
    GetImageEncoders(n, size, codecs.data());
    for (const ImageCodecInfo& c : codecs) {
        if (std::u16string(c.MimeType) != mime) continue;
        MemoryStream stream;
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a vector.
        EXPECT_EQ(image.Save(&stream, &c.Clsid), Ok);
        return stream.Data();
    }
    ADD_FAILURE() << "no encoder";
    return {};
}

// A 1 x 1 icon of 32-bit pixels: directory, one entry, the image's info header, pixel and mask row.
std::vector<BYTE> Icon() {
    std::vector<BYTE> v = {0, 0, 1, 0, 1, 0,                                   // icons, one
                           1, 1, 0, 0, 1, 0, 32, 0, 48, 0, 0, 0, 22, 0, 0, 0,  // 1x1, 32 bpp, 48 bytes at 22
                           40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0};  // info header: 1 x (2 x 1)
    // The list above holds 22 bytes of directory and 16 of the info header; growing to 62 zeroes
    // the header's other 24 bytes. The 48 bytes named in the entry are 40 of header, 4 of pixel
    // and 4 of mask, and the header's height is 2 because it counts the mask row too.
    v.resize(22 + 40, 0);
    v.insert(v.end(), {0x30, 0x20, 0x10, 0xFF});  // blue, green, red, alpha
    v.insert(v.end(), {0, 0, 0, 0});              // mask row
    return v;
}

}  // namespace

TEST(ImageCodec, LoaderIsChosenBySignatureAmongTheAcceptedFormats) {
    std::vector<BYTE> cursor = Icon();
    // Byte 2 holds the directory's type, 1 for icons and 2 for cursors.
    cursor[2] = 2;
    std::vector<BYTE> noIcons = Icon();
    // Byte 4 holds the number of images; with none, the signature alone must not be enough.
    noIcons[4] = 0;
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        const char* loader;
    };
    const Case cases[] = {
        {"png", Encoded(u"image/png"), "png"},
        {"jpeg", Encoded(u"image/jpeg"), "jpeg"},
        {"bmp", Encoded(u"image/bmp"), "bmp"},
        {"tiff", Encoded(u"image/tiff"), "tiff"},
        {"tiff big-endian", {'M', 'M', 0, '*', 0, 0, 0, 8}, "tiff"},
        {"gif", Bytes("GIF89a"), "gif"},
        {"icon", Icon(), "ico"},
        {"cursor", cursor, "ico"},
        {"icon directory without images", noIcons, nullptr},
        {"targa", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0}, nullptr},
        {"xpm", Bytes("/* XPM */\nstatic char* x[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};"), nullptr},
        {"svg", Bytes("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"), nullptr},
        {"pnm", Bytes("P6 1 1 255 abc"), nullptr},
        {"empty", {}, nullptr},
    };
    for (const Case& k : cases) {
        const char* loader = detail::AcceptedLoaderFor(k.bytes.data(), k.bytes.size());
        if (!k.loader) {
            EXPECT_EQ(loader, nullptr) << k.what;
        } else {
            // Stops here on null, because the row's name is to be compared with a real string
            // next.
            ASSERT_NE(loader, nullptr) << k.what;
            EXPECT_STREQ(loader, k.loader) << k.what;
        }
    }
}

// The BMP and ICO decoders allocate what their headers ask for before they read on, so those sizes
// must lie inside the data.
TEST(ImageCodec, HeaderSizesBeyondTheDataAreRefusedBeforeDecoding) {
    const std::vector<BYTE> bmp = Encoded(u"image/bmp");
    std::vector<BYTE> hugeInfoHeader = bmp;
    // Offset 14 is the info header's own size, now far larger than the file.
    Put32(hugeInfoHeader, 14, 0x32610028);
    std::vector<BYTE> hugePalette = bmp;
    hugePalette[28] = 8;  // 8 bits per pixel, with a colour count the file cannot hold
    // Offset 46 is the number of palette colours; at 8 bits per pixel a palette is expected.
    Put32(hugePalette, 46, 0xF5000000);
    std::vector<BYTE> pixelsPastTheEnd = bmp;
    // Offset 10 says where the pixels begin, here one byte past the end.
    Put32(pixelsPastTheEnd, 10, std::uint32_t(bmp.size() + 1));
    const std::vector<BYTE> icon = Icon();
    std::vector<BYTE> imagePastTheEnd = icon;
    // Offset 18 is the entry's image offset. The icon has 70 bytes, so the image now starts at 31
    // and leaves 39, one fewer than its info header needs.
    Put32(imagePastTheEnd, 18, std::uint32_t(icon.size() - 39));
    struct Case {
        const char* what;
        const char* loader;
        std::vector<BYTE> bytes;
        bool fits;
    };
    // Rows are padded to four bytes: 3 pixels take 9 bytes, stored as 12, so 5 rows need 60 and 59
    // must be refused. A negative height means top down and must be measured by its absolute
    // value.
    const Case cases[] = {
        {"bmp", "bmp", bmp, true},
        {"bmp info header larger than the file", "bmp", hugeInfoHeader, false},
        {"bmp pixels past the end", "bmp", pixelsPastTheEnd, false},
        {"bmp palette larger than the file", "bmp", hugePalette, false},
        {"bmp cut inside its headers", "bmp", std::vector<BYTE>(bmp.begin(), bmp.begin() + 17), false},
        {"bmp of 8192 x 8192 that is only its header", "bmp", Bmp24(8192, 8192, 0), false},
        {"bmp top down that is only its header", "bmp", Bmp24(8192, -8192, 0), false},
        {"bmp a byte short of its last row", "bmp", Bmp24(3, 5, 12 * 5 - 1), false},
        {"bmp with all its rows", "bmp", Bmp24(3, 5, 12 * 5), true},
        {"bmp top down with all its rows", "bmp", Bmp24(3, -5, 12 * 5), true},
        {"icon", "ico", icon, true},
        {"icon image past the end", "ico", imagePastTheEnd, false},
        {"icon cut inside its directory", "ico", std::vector<BYTE>(icon.begin(), icon.begin() + 21), false},
        {"png", "png", Encoded(u"image/png"), true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(detail::HeaderFitsData(k.loader, k.bytes.data(), k.bytes.size()), k.fits) << k.what;
        detail::DecodedImage decoded;
        EXPECT_EQ(detail::DecodeImage(k.bytes.data(), k.bytes.size(), decoded), k.fits ? Ok : GenericError) << k.what;
    }
}

TEST(ImageCodec, IconDecodesItsImage) {
    const std::vector<BYTE> icon = Icon();
    detail::DecodedImage decoded;
    ASSERT_EQ(detail::DecodeImage(icon.data(), icon.size(), decoded), Ok);
    EXPECT_EQ(decoded.width, 1);
    EXPECT_EQ(decoded.height, 1);
    ARGB pixel;
    // Copies the four bytes into an integer without assuming the buffer's type or alignment. The
    // icon's 30 20 10 FF, blue first, gives 0xFF102030.
    std::memcpy(&pixel, decoded.pixels.get(), 4);
    EXPECT_EQ(pixel, 0xFF102030u);
}
