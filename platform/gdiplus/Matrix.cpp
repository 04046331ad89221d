/*
 * Does affine arithmetic on six doubles, narrowing to REAL only where values go back to the
 * caller. The operations that combine matrices prepare a six-element operand and hand it to
 * MultiplyD, which picks the side and lets Compose do the product. Failures go through SetStatus
 * and leave the elements as they were.
 */
#include "platform/gdiplus/Matrix.h"

#include <cmath>
#include <numbers>

namespace Gdiplus {

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m_{m11, m12, m21, m22, dx, dy} {}

Matrix::Matrix(const RectF& rect, const PointF* dstplg) {
    // A refused rectangle leaves the identity from the member initialiser.
    if (!dstplg || rect.Width == 0 || rect.Height == 0) {
        SetStatus(InvalidParameter);
        return;
    }
    double sx = (dstplg[1].X - dstplg[0].X) / rect.Width, sy = (dstplg[1].Y - dstplg[0].Y) / rect.Width;
    double tx = (dstplg[2].X - dstplg[0].X) / rect.Height, ty = (dstplg[2].Y - dstplg[0].Y) / rect.Height;
    m_[0] = sx;
    m_[1] = sy;
    m_[2] = tx;
    m_[3] = ty;
    // The offset cancels the scaled rectangle origin so that the top-left corner lands on
    // dstplg[0]. With rect (5, 0, 100, 50) and points (10, 20), (210, 20), (10, 120), sx is 2 and
    // dx is 10 - 5 * 2 = 0.
    m_[4] = dstplg[0].X - rect.X * sx - rect.Y * tx;
    m_[5] = dstplg[0].Y - rect.X * sy - rect.Y * ty;
}

Matrix* Matrix::Clone() const {
    // Copied as doubles, so no precision is lost; the caller owns the result.
    auto* m = new Matrix();
    m->SetElementsD(m_);
    return m;
}

Status Matrix::GetElements(REAL* m) const {
    if (!m) return SetStatus(InvalidParameter);
    for (int i = 0; i < 6; ++i) m[i] = REAL(m_[i]);
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    const double m[6] = {m11, m12, m21, m22, dx, dy};
    SetElementsD(m);
    return Ok;
}

void Matrix::SetElementsD(const double* m) {
    for (int i = 0; i < 6; ++i) m_[i] = m[i];
}

Status Matrix::Reset() {
    const double id[6] = {1, 0, 0, 1, 0, 0};
    SetElementsD(id);
    return Ok;
}

// Applies a first, then b. The product is built in r because out may be the same array as a or b,
// as it is in MultiplyD.
void Matrix::Compose(const double* a, const double* b, double* out) {
    double r[6];
    r[0] = a[0] * b[0] + a[1] * b[2];
    r[1] = a[0] * b[1] + a[1] * b[3];
    r[2] = a[2] * b[0] + a[3] * b[2];
    r[3] = a[2] * b[1] + a[3] * b[3];
    r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
    for (int i = 0; i < 6; ++i) out[i] = r[i];
}

// With x + 10 in place, prepending a scale by 2 gives 2x + 10, while appending it gives 2x + 20.
void Matrix::MultiplyD(const double* t, MatrixOrder order) {
    if (order == MatrixOrderPrepend)
        Compose(t, m_, m_);
    else
        Compose(m_, t, m_);
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order) {
    if (!matrix) return SetStatus(InvalidParameter);
    MultiplyD(matrix->m_, order);
    return Ok;
}

Status Matrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order) {
    const double t[6] = {1, 0, 0, 1, offsetX, offsetY};
    MultiplyD(t, order);
    return Ok;
}

Status Matrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order) {
    const double t[6] = {scaleX, 0, 0, scaleY, 0, 0};
    MultiplyD(t, order);
    return Ok;
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
    double r = angle * std::numbers::pi / 180.0;
    double c = std::cos(r), s = std::sin(r);
    // Exact quarter turns keep axis-aligned rectangles axis-aligned.
    if (std::fmod(angle, 90.0f) == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    const double t[6] = {c, s, -s, c, 0, 0};
    MultiplyD(t, order);
    return Ok;
}

// The three steps are appended to a separate matrix in the order they act, so order places the
// whole turn at once. A 90 degree turn about (10, 0) takes (20, 0) to (10, 0), then (0, 10), then
// (10, 10).
Status Matrix::RotateAt(REAL angle, const PointF& center, MatrixOrder order) {
    Matrix rot;
    rot.Translate(-center.X, -center.Y, MatrixOrderAppend);
    rot.Rotate(angle, MatrixOrderAppend);
    rot.Translate(center.X, center.Y, MatrixOrderAppend);
    MultiplyD(rot.m_, order);
    return Ok;
}

Status Matrix::Shear(REAL shearX, REAL shearY, MatrixOrder order) {
    const double t[6] = {1, shearY, shearX, 1, 0, 0};
    MultiplyD(t, order);
    return Ok;
}

// The offset is inverted through the new linear part: {2, 0, 0, 4, 10, 20} has determinant 8 and
// becomes {0.5, 0, 0, 0.25, -5, -5}.
Status Matrix::Invert() {
    double det = m_[0] * m_[3] - m_[1] * m_[2];
    if (det == 0 || !std::isfinite(det)) return SetStatus(InvalidParameter);
    double r[6];
    r[0] = m_[3] / det;
    r[1] = -m_[1] / det;
    r[2] = -m_[2] / det;
    r[3] = m_[0] / det;
    r[4] = -(m_[4] * r[0] + m_[5] * r[2]);
    r[5] = -(m_[4] * r[1] + m_[5] * r[3]);
    SetElementsD(r);
    return Ok;
}

void Matrix::Apply(double x, double y, double& ox, double& oy) const {
    ox = x * m_[0] + y * m_[2] + m_[4];
    oy = x * m_[1] + y * m_[3] + m_[5];
}

Status Matrix::TransformPoints(PointF* pts, INT count) const {
    if (!pts || count < 0) return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        double x, y;
        Apply(pts[i].X, pts[i].Y, x, y);
        pts[i].X = REAL(x);
        pts[i].Y = REAL(y);
    }
    return Ok;
}

// Vectors are differences between points, so the offset in m_[4] and m_[5] is left out.
Status Matrix::TransformVectors(PointF* pts, INT count) const {
    if (!pts || count < 0) return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        double x = pts[i].X * m_[0] + pts[i].Y * m_[2];
        double y = pts[i].X * m_[1] + pts[i].Y * m_[3];
        pts[i].X = REAL(x);
        pts[i].Y = REAL(y);
    }
    return Ok;
}

bool Matrix::IsInvertible() const {
    double det = m_[0] * m_[3] - m_[1] * m_[2];
    return det != 0 && std::isfinite(det);
}

bool Matrix::IsIdentity() const {
    return m_[0] == 1 && m_[1] == 0 && m_[2] == 0 && m_[3] == 1 && m_[4] == 0 && m_[5] == 0;
}

// The comparison is exact, so two matrices that differ by rounding alone are unequal.
bool Matrix::Equals(const Matrix* matrix) const {
    if (!matrix) return false;
    for (int i = 0; i < 6; ++i)
        if (m_[i] != matrix->m_[i]) return false;
    return true;
}

}  // namespace Gdiplus
