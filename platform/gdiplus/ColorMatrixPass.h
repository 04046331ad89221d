#pragma once
// The colour-matrix pass of DrawImage: a block of an image's pixels through a colour matrix into
// premultiplied words. Internal to the drawing layer.
#include <cstdint>

#include "platform/gdiplus/ColorMatrix.h"
#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus::detail {

// Pixels [x0, x1) of each row of the source go to the row's words in out, from out[0]. The matrix
// works on the straight colours, channels 0..1; each result is clamped to 0..1 (a result that is
// not a number gives 0) and premultiplied with rounding. Formats without alpha read as opaque.
void ApplyColorMatrix(const BYTE* pixels, int stride, PixelFormat format, int x0, int x1, int y0, int y1,
                      const ColorMatrix& matrix, BYTE* out, int outStride);

// The same with vectors of at most vectorBits: 512, 256, or anything less for the base instruction
// set; the processor's widest when it has less. Every width gives the same pixels.
void ApplyColorMatrixWithVectors(int vectorBits, const BYTE* pixels, int stride, PixelFormat format, int x0, int x1,
                                 int y0, int y1, const ColorMatrix& matrix, BYTE* out, int outStride);

}  // namespace Gdiplus::detail
