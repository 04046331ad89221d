/*
 * Draws a triangle whose apex is the middle of the top or bottom edge of its rectangle and whose
 * base is the opposite edge. The fill goes first, so the outline lies over it.
 */
#include "catalogue/CGOMoveConnectorIcon.h"

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"

CGOMoveConnectorIcon::CGOMoveConnectorIcon(std::int32_t direction, const Gdiplus::RectF& rect, Gdiplus::ARGB colour)
    : CGraphicsObj(rect), m_direction(direction) {
    m_colour = colour;
}

// Gives true only when the colour changed.
bool CGOMoveConnectorIcon::SetFillColor(Gdiplus::ARGB colour) {
    if (colour == m_fillColour) return false;
    m_fillColour = colour;
    return true;
}

void CGOMoveConnectorIcon::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    // A direction other than Up points down.
    const bool up = m_direction == Up;
    const float apexY = up ? r.Y : r.Y + r.Height;
    const float baseY = up ? r.Y + r.Height : r.Y;
    const Gdiplus::PointF points[] = {{r.X + r.Width / 2, apexY}, {r.X + r.Width, baseY}, {r.X, baseY}};
    if (m_fillColour >> 24) {
        Gdiplus::SolidBrush fill{Gdiplus::Color(m_fillColour)};
        graphics->FillPolygon(&fill, points, 3);
    }
    // A height of 32 gives 2 pixels; below 16 it stays at 1.
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), std::max(1.0f, r.Height / 16));
    pen.SetLineJoin(Gdiplus::LineJoinBevel);
    graphics->DrawPolygon(&pen, points, 3);
}
