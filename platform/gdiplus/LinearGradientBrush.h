/*
 * Holds the state of a linear gradient brush and passes it to cairo through CreatePattern. The
 * constructors fix the gradient line, the colour and blend setters decide what is painted along
 * it, and the wrap mode and transform say how the pattern repeats and where it lands.
 */
#pragma once
// A gradient between two colours along a line, repeated beyond its ends (tile or flip). With a
// rectangle and an angle the start colour lies on the rectangle's corner that comes first along
// the direction and the end colour on the opposite corner.
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/GradientBlend.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Matrix.h"

namespace Gdiplus {

class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, REAL angle,
                        BOOL isAngleScalable = FALSE);

    // The caller owns the copy, which carries the colours, blend, wrap mode and transform as they
    // are now.
    Brush* Clone() const override { return new LinearGradientBrush(*this); }

    Status SetLinearColors(const Color& color1, const Color& color2);
    // colors must have room for two entries; the start colour comes first.
    Status GetLinearColors(Color* colors) const;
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

    // The six elements are copied, so the caller's matrix may change or go away afterwards.
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    cairo_pattern_t* CreatePattern(const double* userToDevice) const override;

private:
    // Private, so code outside the class copies a brush through Clone.
    LinearGradientBrush(const LinearGradientBrush&) = default;
    void InitFromAngle(const RectF& rect, double angle, bool scalable);

    // The ends of the gradient line, before m_transform is applied.
    PointF m_start, m_end;
    // The rectangle given, or the box around the two points; GetRectangle reports it, while
    // drawing uses m_start and m_end.
    RectF m_rect;
    Color m_colors[2];
    detail::GradientBlend m_blend;
    WrapMode m_wrapMode = WrapModeTile;
    Matrix m_transform;
};

}  // namespace Gdiplus
