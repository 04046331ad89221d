#pragma once
// Rectangles the gestures repaint (window pixels).
#include <initializer_list>

#include "platform/gdiplus/GdiplusTypes.h"

// The window pixels both rectangles touch, one pixel more on each side.
Gdiplus::Rect CoveringRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b);
// The whole pixels the rectangle touches; empty for an empty one.
Gdiplus::Rect Covering(const Gdiplus::RectF& r);
// The smallest rectangle holding the points.
Gdiplus::RectF Span(std::initializer_list<Gdiplus::PointF> points);
Gdiplus::RectF Grown(const Gdiplus::RectF& r, float by);
// An empty rectangle adds nothing.
Gdiplus::RectF United(const Gdiplus::RectF& a, const Gdiplus::RectF& b);
// Panel areas: a line without width or height holds nothing to repaint.
bool HasArea(const Gdiplus::RectF& r);
// As United, but a rectangle without area adds nothing either.
Gdiplus::RectF UnitedAreas(const Gdiplus::RectF& a, const Gdiplus::RectF& b);
