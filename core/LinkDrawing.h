#pragma once
// The picture of one wire, apart from the link it belongs to: a line or cardinal curve that stops
// short of both connectors, an arrow head before the target, and one order tick per link that
// stands before this one at either end.
#include <vector>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
class GraphicsPath;
}  // namespace Gdiplus

// The wire's cardinal curve through its points (source, bends in order, target) with the tension;
// segment k runs from point k to point k + 1, and a segment of -1 adds them all. Fewer than two
// points, or a segment outside the curve, add nothing.
void AddLinkCurve(Gdiplus::GraphicsPath& path, const std::vector<Gdiplus::PointF>& points, float tension,
                  int segment = -1);

struct LinkPicture {
    // Pixels.
    Gdiplus::PointF source;
    Gdiplus::PointF target;
    // Grid units; empty for a straight line from source to target.
    std::vector<Gdiplus::PointF> bends;
    float tension = 0;
    // Pixels per grid unit.
    float zoom = 1;
    Gdiplus::ARGB colour = 0;
    float wireWidth = 0;
    Gdiplus::DashStyle dash = Gdiplus::DashStyleSolid;
    // Links listed before this one at the source output and at the target input.
    int sourceTicks = 0;
    int targetTicks = 0;
};

// The point the wire leaves the source toward and the point the arrow comes from: for a line the
// target and the source; on a curve the second flattened point and the last one at least two grid
// units from the target.
struct LinkDirections {
    Gdiplus::PointF leave;
    Gdiplus::PointF arrowFrom;
};
LinkDirections FindLinkDirections(const LinkPicture& link);

// Nothing at a zoom of 0 or below. The graphics' clip is restored afterwards.
void DrawLinkPicture(Gdiplus::Graphics& graphics, const LinkPicture& link);
