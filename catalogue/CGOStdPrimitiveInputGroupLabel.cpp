/*
 * Places and paints the half-transparent group label of the input side, deriving the text
 * rectangle from the label's own whenever that is set.
 */
#include "catalogue/CGOStdPrimitiveInputGroupLabel.h"

#include "catalogue/CGOStdPrimitiveLabel.h"
#include "catalogue/StdPrimitiveLabelShapes.h"

CGOStdPrimitiveInputGroupLabel::CGOStdPrimitiveInputGroupLabel(int firstRow, int rowCount, const CString& label)
    : CGOStdPrimitiveGroupLabel(firstRow, rowCount, label) {
    m_colour = 0x80808080;
    m_text.SetColor(0x80ffffff);
    m_text.m_horizontalAlignment = 2;
    CGOStdPrimitiveInputGroupLabel::SetRect(m_rect);
}

void CGOStdPrimitiveInputGroupLabel::SetRect(const Gdiplus::RectF& r) {
    m_rect = r;
    const float k = StdPrimitiveTextInset(m_text);
    // Alignment 2 puts the text at the right, and the 0.5 taken off the width keeps it clear of
    // that edge.
    m_text.SetRect(Gdiplus::RectF(r.X, r.Y + k, r.Width - 0.5f, r.Height));
}

void CGOStdPrimitiveInputGroupLabel::DrawShape(Gdiplus::Graphics* graphics, float zoom,
                                                const Gdiplus::PointF& offset) {
    FillInputLabelShape(graphics, GraphicsObjDeviceRect(m_rect, zoom, offset), m_colour);
}
