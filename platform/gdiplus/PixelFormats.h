#pragma once
// Reading and writing pixels of the supported formats as straight ARGB and as cairo's
// premultiplied words. Internal to the drawing layer.
#include <cstdint>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus::detail {

// The formats a bitmap may be made in.
bool IsSupportedFormat(PixelFormat format);
// Those and the ones a bitmap over caller memory may also have (8-bit indexed, 16-bit grey).
bool IsReadableFormat(PixelFormat format);
int BytesPerPixel(PixelFormat format);
// Row length rounded up to whole 32-bit words.
int StrideFor(int width, PixelFormat format);

// An indexed pixel reads its palette entry (256 of them); without a palette, the grey of its index.
// A 16-bit grey pixel reads its upper byte as the grey level.
ARGB ReadArgb(const BYTE* row, int x, PixelFormat format, const ARGB* palette = nullptr);
// Into an indexed or 16-bit grey pixel goes the colour's mean grey level.
void WriteArgb(BYTE* row, int x, PixelFormat format, ARGB color);

// One row to and from premultiplied words. Going back, a pixel whose premultiplied word is still
// what the row's pixel gives is left alone, so pixels that drawing did not touch keep their exact
// straight values.
void RowToPremultiplied(const BYTE* src, PixelFormat format, std::uint32_t* dst, int width,
                        const ARGB* palette = nullptr);
void RowFromPremultiplied(const std::uint32_t* src, BYTE* dst, PixelFormat format, int width);

// Converts a row between two formats.
void ConvertRow(const BYTE* src, PixelFormat srcFormat, BYTE* dst, PixelFormat dstFormat, int width,
                const ARGB* palette = nullptr);

}  // namespace Gdiplus::detail
