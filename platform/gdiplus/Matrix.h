#pragma once
// A 3 × 2 affine matrix in the row-vector convention: a point (x, y) becomes
// (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy). Prepend applies the new operation before the current
// ones, append after them.
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/StatusHolder.h"

namespace Gdiplus {

class Matrix : public StatusHolder {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    // The matrix that maps rect to the parallelogram whose top-left, top-right and bottom-left
    // corners are the three points.
    Matrix(const RectF& rect, const PointF* dstplg);

    Matrix* Clone() const;

    Status GetElements(REAL* m) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return REAL(m_[4]); }
    REAL OffsetY() const { return REAL(m_[5]); }

    Status Reset();
    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL shearX, REAL shearY, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();

    Status TransformPoints(PointF* pts, INT count = 1) const;
    Status TransformVectors(PointF* pts, INT count = 1) const;

    bool IsInvertible() const;
    bool IsIdentity() const;
    bool Equals(const Matrix* matrix) const;

    // Double-precision access for the layer itself: {m11, m12, m21, m22, dx, dy}.
    const double* Elements() const { return m_; }
    void SetElementsD(const double* m);
    void MultiplyD(const double* t, MatrixOrder order);
    void Apply(double x, double y, double& ox, double& oy) const;
    static void Compose(const double* first, const double* then, double* out);

private:
    double m_[6] = {1, 0, 0, 1, 0, 0};
};

}  // namespace Gdiplus
