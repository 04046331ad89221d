/*
 * Places and paints the half-transparent group label of the output side, deriving the text
 * rectangle from the label's own whenever that is set.
 */
#include "catalogue/CGOStdPrimitiveOutputGroupLabel.h"

#include "catalogue/CGOStdPrimitiveLabel.h"
#include "catalogue/StdPrimitiveLabelShapes.h"

CGOStdPrimitiveOutputGroupLabel::CGOStdPrimitiveOutputGroupLabel(int firstRow, int rowCount, const CString& label)
    : CGOStdPrimitiveGroupLabel(firstRow, rowCount, label) {
    m_colour = 0x80808080;
    m_text.SetColor(0x80ffffff);
    m_text.m_horizontalAlignment = 0;
    CGOStdPrimitiveOutputGroupLabel::SetRect(m_rect);
}

void CGOStdPrimitiveOutputGroupLabel::SetRect(const Gdiplus::RectF& r) {
    m_rect = r;
    const float k = StdPrimitiveTextInset(m_text);
    // Moving the start by 0.5 and narrowing by the same amount insets the left side only; the
    // right edge stays the label's.
    m_text.SetRect(Gdiplus::RectF(r.X + 0.5f, r.Y + k, r.Width - 0.5f, r.Height));
}

void CGOStdPrimitiveOutputGroupLabel::DrawShape(Gdiplus::Graphics* graphics, float zoom,
                                                const Gdiplus::PointF& offset) {
    FillOutputLabelShape(graphics, GraphicsObjDeviceRect(m_rect, zoom, offset), m_colour);
}
