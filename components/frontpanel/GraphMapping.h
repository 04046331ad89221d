#pragma once
// How the graph primitives place values in their area's pixel rectangle: unipolar values run from
// 0 at the bottom edge to 1 at the top, bipolar ones from -1 at the bottom through 0 in the middle
// to 1 at the top. Values are not clamped.
#include "platform/gdiplus/GdiplusTypes.h"

struct GraphMapping {
    Gdiplus::RectF pixels;
    bool bipolar = false;

    float ValueY(float value) const {
        return bipolar ? pixels.Y + (1 - value) * pixels.Height / 2 : pixels.Y + (1 - value) * pixels.Height;
    }
    // Where the value 0 lies.
    float BaselineY() const { return bipolar ? pixels.Y + pixels.Height / 2 : pixels.Y + pixels.Height; }
};
