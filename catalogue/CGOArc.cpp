/*
 * Stores the arc's pen and angle settings at construction and strokes the arc from them on each
 * Draw.
 */
#include "catalogue/CGOArc.h"

#include "platform/gdiplus/Gdiplus.h"

CGOArc::CGOArc(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth, float startAngle, float sweepAngle,
               int dashStyle)
    : CGraphicsObj(rect), m_penWidth(penWidth), m_startAngle(startAngle), m_sweepAngle(sweepAngle),
      m_dashStyle(dashStyle) {
    m_colour = colour;
}

void CGOArc::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    // The pen scales with the zoom and has no lower bound: width 0.5 at zoom 4 gives 2.
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), m_penWidth * zoom);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(m_dashStyle));
    graphics->DrawArc(&pen, GraphicsObjDeviceRect(m_rect, zoom, offset), m_startAngle, m_sweepAngle);
}
