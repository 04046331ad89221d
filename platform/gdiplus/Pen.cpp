/*
 * Keeps the settings of a stroke: most setters check their argument, store it and return a status,
 * and a refused value leaves the old one in place. The pen owns its fill and its custom caps as
 * clones, so the caller's brush or cap can be changed or deleted afterwards. Several methods use
 * m_brush without testing it, so every constructor and fill setter has to leave a brush there.
 * DashUnits turns the dash style into lengths, and both dash pattern getters read through it.
 */
#include "platform/gdiplus/Pen.h"

#include <algorithm>

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/CustomLineCap.h"
#include "platform/gdiplus/SolidBrush.h"

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width, Unit unit)
    : m_width(width), m_unit(unit), m_brush(std::make_unique<SolidBrush>(color)) {
    // The pen is still built with the unit as given; only the status reports the refusal.
    if (unit != UnitWorld && unit != UnitPixel) SetStatus(InvalidParameter);
}

Pen::Pen(const Brush* brush, REAL width, Unit unit) : m_width(width), m_unit(unit) {
    if (brush)
        m_brush.reset(brush->Clone());
    else {
        // Without this fallback, GetColor, GetPenType and the copy constructor would dereference a
        // null m_brush.
        m_brush = std::make_unique<SolidBrush>(Color());
        SetStatus(InvalidParameter);
    }
}

// Serves Clone(). Fill and custom caps sit in unique_ptrs, so they are cloned, and the two pens
// share nothing that either could change.
Pen::Pen(const Pen& other)
    : StatusHolder(other), m_width(other.m_width), m_unit(other.m_unit), m_brush(other.m_brush->Clone()),
      m_dashStyle(other.m_dashStyle), m_dashPattern(other.m_dashPattern), m_dashOffset(other.m_dashOffset),
      m_dashCap(other.m_dashCap), m_startCap(other.m_startCap), m_endCap(other.m_endCap),
      m_customStart(other.m_customStart ? other.m_customStart->Clone() : nullptr),
      m_customEnd(other.m_customEnd ? other.m_customEnd->Clone() : nullptr), m_lineJoin(other.m_lineJoin),
      m_miterLimit(other.m_miterLimit), m_alignment(other.m_alignment) {
    m_transform.SetElementsD(other.m_transform.Elements());
}

// Defined here because the header only forward-declares Brush and CustomLineCap, and a unique_ptr
// needs the complete type to delete its object.
Pen::~Pen() = default;

Status Pen::SetWidth(REAL width) {
    m_width = width;
    return Ok;
}

Status Pen::SetColor(const Color& color) {
    // Any gradient or other fill is destroyed here, so a pointer taken earlier from Fill() is no
    // longer valid.
    m_brush = std::make_unique<SolidBrush>(color);
    return Ok;
}

Status Pen::GetColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    // This test is what makes the static_cast below valid.
    if (m_brush->GetType() != BrushTypeSolidColor) return SetStatus(WrongState);
    return static_cast<const SolidBrush*>(m_brush.get())->GetColor(color);
}

Status Pen::SetBrush(const Brush* brush) {
    if (!brush) return SetStatus(InvalidParameter);
    // The clone is made before reset deletes the old fill, so the argument may be the pen's own
    // Fill().
    m_brush.reset(brush->Clone());
    return Ok;
}

Brush* Pen::GetBrush() const { return m_brush->Clone(); }

// The cast relies on PenType and the brush types having matching values.
PenType Pen::GetPenType() const { return PenType(m_brush->GetType()); }

Status Pen::SetDashStyle(DashStyle dashStyle) {
    if (dashStyle < DashStyleSolid || dashStyle > DashStyleCustom) return SetStatus(InvalidParameter);
    m_dashStyle = dashStyle;
    // A pattern set earlier survives a change to a built-in style: after {4, 2}, then
    // DashStyleDash, then DashStyleCustom, the pen dashes {4, 2} again. Only a pen that never had
    // one gets {1, 1}.
    if (dashStyle == DashStyleCustom && m_dashPattern.empty()) m_dashPattern = {1, 1};
    return Ok;
}

Status Pen::SetDashPattern(const REAL* dashArray, INT count) {
    if (!dashArray || count <= 0) return SetStatus(InvalidParameter);
    // All entries are checked before any is stored, so a bad array leaves the old pattern intact.
    // The negated test also refuses NaN.
    for (INT i = 0; i < count; ++i)
        if (!(dashArray[i] > 0)) return SetStatus(InvalidParameter);
    m_dashPattern.assign(dashArray, dashArray + count);
    m_dashStyle = DashStyleCustom;
    return Ok;
}

// Entries alternate dash and gap. A dash-dot pen of width 2 draws 6, skips 2, draws 2, skips 2.
std::vector<REAL> Pen::DashUnits() const {
    switch (m_dashStyle) {
        case DashStyleDash: return {3, 1};
        case DashStyleDot: return {1, 1};
        case DashStyleDashDot: return {3, 1, 1, 1};
        case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
        case DashStyleCustom: return m_dashPattern;
        default: return {};
    }
}

INT Pen::GetDashPatternCount() const { return INT(DashUnits().size()); }

Status Pen::GetDashPattern(REAL* dashArray, INT count) const {
    std::vector<REAL> units = DashUnits();
    // A larger count is accepted, but only the pattern's own entries are written.
    if (!dashArray || count < INT(units.size())) return SetStatus(InvalidParameter);
    std::copy(units.begin(), units.end(), dashArray);
    return Ok;
}

Status Pen::SetDashOffset(REAL dashOffset) {
    m_dashOffset = dashOffset;
    return Ok;
}

Status Pen::SetDashCap(DashCap dashCap) {
    // Other values fall back to flat without an error.
    m_dashCap = (dashCap == DashCapRound || dashCap == DashCapTriangle) ? dashCap : DashCapFlat;
    return Ok;
}

Status Pen::SetStartCap(LineCap startCap) {
    if (!IsLineCap(startCap)) return SetStatus(InvalidParameter);
    m_startCap = startCap;
    // Keeps the cap object from outliving its style.
    if (startCap != LineCapCustom) m_customStart.reset();
    return Ok;
}

Status Pen::SetEndCap(LineCap endCap) {
    if (!IsLineCap(endCap)) return SetStatus(InvalidParameter);
    m_endCap = endCap;
    if (endCap != LineCapCustom) m_customEnd.reset();
    return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap) {
    // Both caps are checked first, so a bad end cap cannot leave a new start cap behind.
    if (!IsLineCap(startCap) || !IsLineCap(endCap)) return SetStatus(InvalidParameter);
    SetStartCap(startCap);
    SetEndCap(endCap);
    return SetDashCap(dashCap);
}

Status Pen::SetCustomStartCap(const CustomLineCap* customCap) {
    if (!customCap) return SetStatus(InvalidParameter);
    m_customStart.reset(customCap->Clone());
    m_startCap = LineCapCustom;
    return Ok;
}

Status Pen::SetCustomEndCap(const CustomLineCap* customCap) {
    if (!customCap) return SetStatus(InvalidParameter);
    m_customEnd.reset(customCap->Clone());
    m_endCap = LineCapCustom;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin lineJoin) {
    if (!IsLineJoin(lineJoin)) return SetStatus(InvalidParameter);
    m_lineJoin = lineJoin;
    return Ok;
}

Status Pen::SetMiterLimit(REAL miterLimit) {
    // The ratio of miter length to line width cannot be less than 1.
    m_miterLimit = miterLimit < 1 ? 1 : miterLimit;
    return Ok;
}

Status Pen::SetAlignment(PenAlignment penAlignment) {
    m_alignment = penAlignment == PenAlignmentInset ? PenAlignmentInset : PenAlignmentCenter;
    return Ok;
}

Status Pen::SetTransform(const Matrix* matrix) {
    if (!matrix) return SetStatus(InvalidParameter);
    m_transform.SetElementsD(matrix->Elements());
    return Ok;
}
Status Pen::GetTransform(Matrix* matrix) const {
    if (!matrix) return SetStatus(InvalidParameter);
    matrix->SetElementsD(m_transform.Elements());
    return Ok;
}
Status Pen::ResetTransform() { return m_transform.Reset(); }
Status Pen::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    return SetStatus(m_transform.Multiply(matrix, order));
}
Status Pen::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) { return m_transform.Translate(dx, dy, order); }
Status Pen::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) { return m_transform.Scale(sx, sy, order); }
Status Pen::RotateTransform(REAL angle, MatrixOrder order) { return m_transform.Rotate(angle, order); }

}  // namespace Gdiplus
