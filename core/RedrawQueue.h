#pragma once
// The geometry of redraw requests: rectangles in grid units relative to a component, and their
// conversion to window pixels.
#include <cstdint>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/win32/WindowTypes.h"

// Width or height at most the float epsilon: the request stands for the whole component.
bool IsEmptyRedrawArea(const Gdiplus::RectF& area);

// The window pixels of an area of a component at grid position (x, y) in a module shown at this
// zoom and view origin. Left and top are cut towards zero; right and bottom are rounded out, so
// the pixels the area touches are all inside.
RECT RedrawAreaToWindowRect(const Gdiplus::RectF& area, std::uint16_t x, std::uint16_t y, float zoom,
                            const Gdiplus::PointF& viewOrigin);
