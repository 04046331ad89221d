#pragma once
// A 5 × 5 colour matrix: a colour (red, green, blue, alpha, 1), each channel 0..1, multiplied from
// the left gives the new colour. m[4] is the translation row.
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

struct ColorMatrix {
    REAL m[5][5];
};

}  // namespace Gdiplus
