/*
 * Translates pixels between the memory layouts of bitmaps, with straight ARGB as the common form.
 * ReadArgb and WriteArgb handle one pixel, and the row functions loop over them, copying bytes
 * directly where both sides have the same layout. RowToPremultiplied and RowFromPremultiplied form
 * a pair around drawing, and the second needs the row's old pixels still in dst.
 */
#include "platform/gdiplus/PixelFormats.h"

#include <cstring>

#include "platform/gdiplus/CairoHelpers.h"

namespace Gdiplus::detail {

bool IsSupportedFormat(PixelFormat f) {
    return f == PixelFormat24bppRGB || f == PixelFormat32bppRGB || f == PixelFormat32bppARGB ||
           f == PixelFormat32bppPARGB;
}

bool IsReadableFormat(PixelFormat f) {
    return IsSupportedFormat(f) || f == PixelFormat8bppIndexed || f == PixelFormat16bppGrayScale;
}

// An unlisted format counts as 4 bytes, so the format has to be checked beforehand.
int BytesPerPixel(PixelFormat f) {
    if (f == PixelFormat8bppIndexed) return 1;
    if (f == PixelFormat16bppGrayScale) return 2;
    return f == PixelFormat24bppRGB ? 3 : 4;
}

namespace {

// The multiplication copies the level into red, green and blue: 0x80 gives 0xFF808080. The level
// must not exceed 255.
ARGB Grey(unsigned level) { return 0xFF000000u | (ARGB(level) * 0x010101u); }

unsigned MeanGrey(ARGB c) { return (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3; }

}  // namespace

// Five 24-bit pixels take 120 bits; (120 + 31) / 32 is 4 words, so the stride is 16 bytes for 15
// bytes of pixels.
int StrideFor(int width, PixelFormat f) { return ((width * BytesPerPixel(f) * 8 + 31) / 32) * 4; }

ARGB ReadArgb(const BYTE* row, int x, PixelFormat f, const ARGB* palette) {
    if (f == PixelFormat8bppIndexed) return palette ? palette[row[x]] : Grey(row[x]);
    if (f == PixelFormat16bppGrayScale) return Grey(row[2 * x + 1]);
    if (f == PixelFormat24bppRGB) {
        const BYTE* p = row + 3 * x;
        return 0xFF000000u | (ARGB(p[2]) << 16) | (ARGB(p[1]) << 8) | p[0];
    }
    // memcpy puts no alignment demand on the row pointer.
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    if (f == PixelFormat32bppRGB) return v | 0xFF000000u;
    if (f == PixelFormat32bppPARGB) return Unpremultiply(v);
    return v;
}

void WriteArgb(BYTE* row, int x, PixelFormat f, ARGB c) {
    if (f == PixelFormat8bppIndexed) {
        row[x] = BYTE(MeanGrey(c));
        return;
    }
    if (f == PixelFormat16bppGrayScale) {
        // 257 repeats the level in both bytes, so 0x80 becomes 0x8080 and 255 becomes 65535, and
        // ReadArgb gets the same level back.
        const unsigned level = MeanGrey(c) * 257;
        row[2 * x] = BYTE(level);
        row[2 * x + 1] = BYTE(level >> 8);
        return;
    }
    if (f == PixelFormat24bppRGB) {
        BYTE* p = row + 3 * x;
        p[0] = BYTE(c);
        p[1] = BYTE(c >> 8);
        p[2] = BYTE(c >> 16);
        return;
    }
    std::uint32_t v = c;
    if (f == PixelFormat32bppRGB) v = c | 0xFF000000u;
    if (f == PixelFormat32bppPARGB) v = Premultiply(c);
    std::memcpy(row + 4 * x, &v, 4);
}

void RowToPremultiplied(const BYTE* src, PixelFormat f, std::uint32_t* dst, int width, const ARGB* palette) {
    if (f == PixelFormat32bppPARGB) {
        std::memcpy(dst, src, size_t(width) * 4);
        return;
    }
    for (int x = 0; x < width; ++x) {
        ARGB c = ReadArgb(src, x, f, palette);
        // Only these two can yield alpha below 255 here, the indexed one through its palette; the
        // others read as opaque, where both forms are equal.
        dst[x] = f == PixelFormat32bppARGB || f == PixelFormat8bppIndexed ? Premultiply(c) : c;
    }
}

void RowFromPremultiplied(const std::uint32_t* src, BYTE* dst, PixelFormat f, int width) {
    if (f == PixelFormat32bppPARGB) {
        std::memcpy(dst, src, size_t(width) * 4);
        return;
    }
    for (int x = 0; x < width; ++x) {
        std::uint32_t p = src[x];
        if (f == PixelFormat32bppARGB) {
            std::uint32_t old;
            std::memcpy(&old, dst + 4 * x, 4);
            // Premultiplying loses detail: 0x00FF0000 becomes 0, from which the red could not be
            // recovered.
            if (Premultiply(old) == p) continue;
            WriteArgb(dst, x, f, Unpremultiply(p));
        } else {
            // No alpha to keep: the colour as composed over black. A grey pixel that still reads
            // as that colour keeps its exact value (its low bits, its index).
            const bool grey = f == PixelFormat8bppIndexed || f == PixelFormat16bppGrayScale;
            // A 16-bit grey of 0x8012 reads as level 0x80; rewriting it would turn it into 0x8080.
            if (grey && ReadArgb(dst, x, f) == (p | 0xFF000000u)) continue;
            WriteArgb(dst, x, f, p | 0xFF000000u);
        }
    }
}

void ConvertRow(const BYTE* src, PixelFormat sf, BYTE* dst, PixelFormat df, int width, const ARGB* palette) {
    // Indexed pixels keep their indices here, and the palette is not consulted. Row padding is not
    // copied.
    if (sf == df) {
        std::memcpy(dst, src, size_t(width) * BytesPerPixel(sf));
        return;
    }
    for (int x = 0; x < width; ++x) {
        ARGB c = ReadArgb(src, x, sf, palette);
        // For example, 0x80FF0000 is stored as 0xFF800000.
        if (df == PixelFormat24bppRGB || df == PixelFormat32bppRGB) {
            // Dropping alpha composes over black, as the premultiplied value already is.
            c = Premultiply(c) | 0xFF000000u;
        }
        WriteArgb(dst, x, df, c);
    }
}

}  // namespace Gdiplus::detail
