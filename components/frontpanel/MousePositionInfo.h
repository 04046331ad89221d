#pragma once
// A cursor query on its way down a View chain: the point in grid units of the receiver. A
// receiver may move it but restores it before it returns; the answer is a cursor kind.
#include "platform/gdiplus/GdiplusTypes.h"

struct MousePositionInfo {
    Gdiplus::PointF point;
};
