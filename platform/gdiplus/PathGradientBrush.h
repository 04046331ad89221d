#pragma once
// A gradient from a centre colour to the colours of a closed boundary, painted inside the
// boundary only. Blend positions run from the boundary (0) to the centre (1); the focus scales
// shrink the boundary towards the centre into an area of plain centre colour.
#include <vector>

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/GradientBlend.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Matrix.h"

namespace Gdiplus {

class GraphicsPath;

class PathGradientBrush : public Brush {
public:
    PathGradientBrush(const PointF* points, INT count, WrapMode wrapMode = WrapModeClamp);
    explicit PathGradientBrush(const GraphicsPath* path);

    Brush* Clone() const override { return new PathGradientBrush(*this); }

    Status SetCenterColor(const Color& color);
    Status GetCenterColor(Color* color) const;
    Status SetSurroundColors(const Color* colors, INT* count);
    Status GetSurroundColors(Color* colors, INT* count) const;
    INT GetSurroundColorCount() const { return INT(m_surround.size()); }
    INT GetPointCount() const { return INT(m_boundaryIndex.empty() ? 0 : m_boundaryIndex.back() + 1); }
    Status SetCenterPoint(const PointF& point);
    Status GetCenterPoint(PointF* point) const;
    Status SetFocusScales(REAL xScale, REAL yScale);
    Status GetFocusScales(REAL* xScale, REAL* yScale) const;
    Status GetRectangle(RectF* rect) const;

    Status SetBlend(const REAL* blendFactors, const REAL* blendPositions, INT count);
    INT GetBlendCount() const { return m_blend.BlendCount(); }
    Status GetBlend(REAL* blendFactors, REAL* blendPositions, INT count) const;
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f);
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);
    Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, INT count);
    INT GetInterpolationColorCount() const { return m_blend.PresetCount(); }

    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return m_wrapMode; }

    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    cairo_pattern_t* CreatePattern(const double* userToDevice) const override;

private:
    PathGradientBrush(const PathGradientBrush&) = default;
    void InitBoundary(const GraphicsPath& path);

    // The flattened boundary, each point with the index of the path point it belongs to.
    std::vector<PointF> m_boundary;
    std::vector<INT> m_boundaryIndex;
    PointF m_center;
    Color m_centerColor{0xFFFFFFFF};
    std::vector<Color> m_surround{Color(0xFFFFFFFF)};
    REAL m_focusX = 0, m_focusY = 0;
    detail::GradientBlend m_blend;
    WrapMode m_wrapMode = WrapModeClamp;
    Matrix m_transform;
};

}  // namespace Gdiplus
