#pragma once
// Rectangles the gestures repaint.
#include "platform/gdiplus/GdiplusTypes.h"

// The window pixels both rectangles touch, one pixel more on each side.
Gdiplus::Rect CoveringRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b);
