/*
 * Fills the object's device rectangle with one solid colour; there is no outline, and a null
 * graphics draws nothing.
 */
#include "catalogue/CGORectFilled.h"

#include "platform/gdiplus/Gdiplus.h"

CGORectFilled::CGORectFilled(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) : CGraphicsObj(rect) {
    m_colour = colour;
}

void CGORectFilled::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(m_colour)};
    graphics->FillRectangle(&brush, GraphicsObjDeviceRect(m_rect, zoom, offset));
}
