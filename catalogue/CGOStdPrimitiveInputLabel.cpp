/*
 * Styles and places one input row's label, keeping the text rectangle in step with the label's
 * rectangle.
 */
#include "catalogue/CGOStdPrimitiveInputLabel.h"

#include "catalogue/StdPrimitiveLabelShapes.h"

CGOStdPrimitiveInputLabel::CGOStdPrimitiveInputLabel(int row, const CString& label, float gap)
    : CGOStdPrimitiveLabel(row, label, gap) {
    m_colour = 0xff808080;
    m_text.SetColor(0xffffffff);
    m_text.m_horizontalAlignment = 0;
    CGOStdPrimitiveInputLabel::SetRect(m_rect);
}

void CGOStdPrimitiveInputLabel::SetRect(const Gdiplus::RectF& r) {
    m_rect = r;
    const float k = StdPrimitiveTextInset(m_text);
    // The text is inset by 1.25 on the left and 0.5 on the right: a label 10 wide leaves it 8.25.
    m_text.SetRect(Gdiplus::RectF(r.X + 1.25f, r.Y + k, r.Width - 1.75f, r.Height));
}

void CGOStdPrimitiveInputLabel::DrawShape(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    FillInputLabelShape(graphics, GraphicsObjDeviceRect(m_rect, zoom, offset), m_colour);
}
