/*
 * Outlines the ellipse that fits the object's device rectangle, with a dashed or solid pen.
 */
#include "catalogue/CGOEllipse.h"

#include "platform/gdiplus/Gdiplus.h"

CGOEllipse::CGOEllipse(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth, int dashStyle)
    : CGraphicsObj(rect), m_penWidth(penWidth), m_dashStyle(dashStyle) {
    m_colour = colour;
}

void CGOEllipse::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    // The pen grows with the drawing: width 0.5 at zoom 8 gives 4 pixels.
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), m_penWidth * zoom);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(m_dashStyle));
    graphics->DrawEllipse(&pen, GraphicsObjDeviceRect(m_rect, zoom, offset));
}
