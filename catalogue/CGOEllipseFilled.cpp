/*
 * Fills the ellipse that fits the object's device rectangle with one solid colour; there is no
 * outline, and a null graphics draws nothing.
 */
#include "catalogue/CGOEllipseFilled.h"

#include "platform/gdiplus/Gdiplus.h"

CGOEllipseFilled::CGOEllipseFilled(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) : CGraphicsObj(rect) {
    m_colour = colour;
}

void CGOEllipseFilled::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(m_colour)};
    graphics->FillEllipse(&brush, GraphicsObjDeviceRect(m_rect, zoom, offset));
}
