/*
 * Draws a line with round caps between two opposite corners of the object's rectangle.
 */
#include "catalogue/CGOLine.h"

#include "platform/gdiplus/Gdiplus.h"

CGOLine::CGOLine(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth, int dashStyle)
    : CGraphicsObj(rect), m_penWidth(penWidth), m_dashStyle(dashStyle) {
    m_colour = colour;
}

void CGOLine::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), m_penWidth * zoom);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(m_dashStyle));
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    // The extent keeps its sign: x 5, width -3 and zoom 2 without an offset run from 10 to 4.
    const float x = m_rect.X + offset.X, y = m_rect.Y + offset.Y;
    graphics->DrawLine(&pen, x * zoom, y * zoom, (x + m_rect.Width) * zoom, (y + m_rect.Height) * zoom);
}
