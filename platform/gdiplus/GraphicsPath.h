#pragma once
// A path of figures made of lines and cubic Béziers, stored as points with point types. Adding a
// line, arc, Bézier or curve continues the open figure (joined by a straight line); rectangles,
// ellipses, pies, polygons and closed curves are figures of their own. Angles are in degrees,
// clockwise from the positive x axis, measured to the point on the ellipse.
#include <vector>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/StatusHolder.h"

namespace Gdiplus {

class Graphics;
class Matrix;
class Pen;

class GraphicsPath : public StatusHolder {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);

    GraphicsPath* Clone() const;

    Status Reset();
    FillMode GetFillMode() const { return m_fillMode; }
    Status SetFillMode(FillMode fillMode);

    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& pt1, const PointF& pt2) { return AddLine(pt1.X, pt1.Y, pt2.X, pt2.Y); }
    Status AddLines(const PointF* points, INT count);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle) {
        return AddArc(rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
    }
    Status AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
    Status AddBeziers(const PointF* points, INT count);
    Status AddCurve(const PointF* points, INT count) { return AddCurve(points, count, 0.5f); }
    Status AddCurve(const PointF* points, INT count, REAL tension);
    Status AddCurve(const PointF* points, INT count, INT offset, INT numberOfSegments, REAL tension);
    Status AddClosedCurve(const PointF* points, INT count) { return AddClosedCurve(points, count, 0.5f); }
    Status AddClosedCurve(const PointF* points, INT count, REAL tension);
    Status AddRectangle(const RectF& rect);
    Status AddRectangles(const RectF* rects, INT count);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const RectF& rect) { return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height); }
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle) {
        return AddPie(rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
    }
    Status AddPolygon(const PointF* points, INT count);
    Status AddPath(const GraphicsPath* addingPath, BOOL connect);

    Status Transform(const Matrix* matrix);
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    // Replaces the path by the outline a stroke with the pen would cover; the result is filled
    // with the winding rule.
    Status Widen(const Pen* pen, const Matrix* matrix = nullptr, REAL flatness = 0.25f);

    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const PointF& point, const Graphics* g = nullptr) const { return IsVisible(point.X, point.Y, g); }
    BOOL IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics* g = nullptr) const;
    BOOL IsOutlineVisible(const PointF& point, const Pen* pen, const Graphics* g = nullptr) const {
        return IsOutlineVisible(point.X, point.Y, pen, g);
    }

    INT GetPointCount() const { return INT(m_points.size()); }
    Status GetPathPoints(PointF* points, INT count) const;
    Status GetPathTypes(BYTE* types, INT count) const;
    Status GetLastPoint(PointF* lastPoint) const;

    const std::vector<PointF>& Points() const { return m_points; }
    const std::vector<BYTE>& Types() const { return m_types; }

private:
    void AddPoint(double x, double y, BYTE type);
    // Starts a new figure at (x, y), or joins the open figure to it with a line.
    void MoveOrLineTo(double x, double y);
    void AppendArcBeziers(double x, double y, double w, double h, double startAngle, double sweepAngle, bool join);
    void AppendCurve(const PointF* points, INT count, INT offset, INT segments, REAL tension, bool closed);

    std::vector<PointF> m_points;
    std::vector<BYTE> m_types;
    FillMode m_fillMode;
    bool m_startNewFigure = true;
};

}  // namespace Gdiplus
