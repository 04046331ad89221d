/*
 * Draws a cross as the two diagonals of the object's rectangle.
 */
#include "catalogue/CGORemoveConnectorIcon.h"

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"

CGORemoveConnectorIcon::CGORemoveConnectorIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour)
    : CGraphicsObj(rect) {
    m_colour = colour;
}

void CGORemoveConnectorIcon::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    // The pen follows the icon's height: 32 gives 2 pixels, and anything below 16 stays at 1.
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), std::max(1.0f, r.Height / 16));
    graphics->DrawLine(&pen, r.X, r.Y, r.X + r.Width, r.Y + r.Height);
    graphics->DrawLine(&pen, r.X, r.Y + r.Height, r.X + r.Width, r.Y);
}
