/*
 * Styles and places one output row's label, keeping the text rectangle in step with the label's
 * rectangle.
 */
#include "catalogue/CGOStdPrimitiveOutputLabel.h"

#include "catalogue/StdPrimitiveLabelShapes.h"

CGOStdPrimitiveOutputLabel::CGOStdPrimitiveOutputLabel(int row, const CString& label, float gap)
    : CGOStdPrimitiveLabel(row, label, gap) {
    m_colour = 0xff808080;
    m_text.SetColor(0xffffffff);
    m_text.m_horizontalAlignment = 2;
    CGOStdPrimitiveOutputLabel::SetRect(m_rect);
}

void CGOStdPrimitiveOutputLabel::SetRect(const Gdiplus::RectF& r) {
    m_rect = r;
    const float k = StdPrimitiveTextInset(m_text);
    // The width is kept and the rectangle moved left, so right-aligned text ends 1.25 before the
    // label's right edge.
    m_text.SetRect(Gdiplus::RectF(r.X - 1.25f, r.Y + k, r.Width, r.Height));
}

void CGOStdPrimitiveOutputLabel::DrawShape(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    FillOutputLabelShape(graphics, GraphicsObjDeviceRect(m_rect, zoom, offset), m_colour);
}
