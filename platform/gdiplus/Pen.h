#pragma once
// A pen: a width (world units unless made with UnitPixel), a fill (a colour or any brush), dash
// style or pattern (lengths in units of the width), dash offset and cap, start and end caps
// (anchors and custom caps included), line join, miter limit, alignment and its own transform.
// A line never comes out thinner than one device pixel.
#include <memory>
#include <vector>

#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Matrix.h"

namespace Gdiplus {

class Brush;
class CustomLineCap;

class Pen : public StatusHolder {
public:
    Pen(const Color& color, REAL width = 1.0f, Unit unit = UnitWorld);
    Pen(const Brush* brush, REAL width = 1.0f, Unit unit = UnitWorld);
    ~Pen();
    Pen& operator=(const Pen&) = delete;

    Pen* Clone() const { return new Pen(*this); }

    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Unit GetUnit() const { return m_unit; }
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    // A new copy of the pen's fill; the caller deletes it.
    Brush* GetBrush() const;
    PenType GetPenType() const;

    Status SetDashStyle(DashStyle dashStyle);
    DashStyle GetDashStyle() const { return m_dashStyle; }
    Status SetDashPattern(const REAL* dashArray, INT count);
    INT GetDashPatternCount() const;
    Status GetDashPattern(REAL* dashArray, INT count) const;
    Status SetDashOffset(REAL dashOffset);
    REAL GetDashOffset() const { return m_dashOffset; }
    Status SetDashCap(DashCap dashCap);
    DashCap GetDashCap() const { return m_dashCap; }

    Status SetStartCap(LineCap startCap);
    LineCap GetStartCap() const { return m_startCap; }
    Status SetEndCap(LineCap endCap);
    LineCap GetEndCap() const { return m_endCap; }
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    Status SetCustomStartCap(const CustomLineCap* customCap);
    Status SetCustomEndCap(const CustomLineCap* customCap);
    const CustomLineCap* CustomStartCap() const { return m_customStart.get(); }
    const CustomLineCap* CustomEndCap() const { return m_customEnd.get(); }

    Status SetLineJoin(LineJoin lineJoin);
    LineJoin GetLineJoin() const { return m_lineJoin; }
    Status SetMiterLimit(REAL miterLimit);
    REAL GetMiterLimit() const { return m_miterLimit; }
    Status SetAlignment(PenAlignment penAlignment);
    PenAlignment GetAlignment() const { return m_alignment; }

    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    // For the layer's own use.
    const Brush* Fill() const { return m_brush.get(); }
    const Matrix& Transform() const { return m_transform; }
    // The dash lengths in units of the width; empty for a solid pen.
    std::vector<REAL> DashUnits() const;

private:
    Pen(const Pen& other);

    REAL m_width;
    Unit m_unit;
    std::unique_ptr<Brush> m_brush;
    DashStyle m_dashStyle = DashStyleSolid;
    std::vector<REAL> m_dashPattern;
    REAL m_dashOffset = 0;
    DashCap m_dashCap = DashCapFlat;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    std::unique_ptr<CustomLineCap> m_customStart;
    std::unique_ptr<CustomLineCap> m_customEnd;
    LineJoin m_lineJoin = LineJoinMiter;
    REAL m_miterLimit = 10;
    PenAlignment m_alignment = PenAlignmentCenter;
    Matrix m_transform;
};

}  // namespace Gdiplus
