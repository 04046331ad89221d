#pragma once
// Reading and writing pixels of the supported formats as straight ARGB and as cairo's
// premultiplied words. Internal to the drawing layer.
#include <cstdint>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus::detail {

bool IsSupportedFormat(PixelFormat format);
int BytesPerPixel(PixelFormat format);
// Row length rounded up to whole 32-bit words.
int StrideFor(int width, PixelFormat format);

ARGB ReadArgb(const BYTE* row, int x, PixelFormat format);
void WriteArgb(BYTE* row, int x, PixelFormat format, ARGB color);

// One row to and from premultiplied words. Going back, a pixel whose premultiplied word is still
// what the row's pixel gives is left alone, so pixels that drawing did not touch keep their exact
// straight values.
void RowToPremultiplied(const BYTE* src, PixelFormat format, std::uint32_t* dst, int width);
void RowFromPremultiplied(const std::uint32_t* src, BYTE* dst, PixelFormat format, int width);

// Converts a row between two formats.
void ConvertRow(const BYTE* src, PixelFormat srcFormat, BYTE* dst, PixelFormat dstFormat, int width);

}  // namespace Gdiplus::detail
