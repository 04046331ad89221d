#pragma once
// Geometry shared by the layer's classes: paths flattened into polylines, point-in-fill tests and
// distances to outlines. Internal to the drawing layer.
#include <vector>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus::detail {

struct DPoint {
    double x = 0, y = 0;
};

struct Polyline {
    std::vector<DPoint> pts;
    bool closed = false;
};

// Every figure of the point/type arrays as a polyline; Béziers are subdivided until no point lies
// further than `tolerance` from the chord. The matrix (6 doubles, or null) is applied first.
std::vector<Polyline> FlattenFigures(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                     const double* matrix, double tolerance);

// The fill test of the polylines taken as closed, with the alternate or winding rule.
bool PolylinesContain(const std::vector<Polyline>& figures, double x, double y, FillMode mode);

// Shortest distance from the point to any segment of the polylines (closing segments included
// for closed figures); a huge value when there is none.
double DistanceToPolylines(const std::vector<Polyline>& figures, double x, double y);

// Appends the flattened cubic Bézier from p0 (excluded) to p3 (included).
void FlattenBezier(DPoint p0, DPoint p1, DPoint p2, DPoint p3, double tolerance, std::vector<DPoint>& out);

}  // namespace Gdiplus::detail
