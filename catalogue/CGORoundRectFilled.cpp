/*
 * Fills a rounded rectangle with one solid colour, passing the zoom as the corner size so that the
 * corners grow with the shape.
 */
#include "catalogue/CGORoundRectFilled.h"

#include "core/GdiplusHelpers.h"

CGORoundRectFilled::CGORoundRectFilled(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) : CGraphicsObj(rect) {
    m_colour = colour;
}

void CGORoundRectFilled::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(m_colour)};
    FillRoundRect(graphics, &brush, GraphicsObjDeviceRect(m_rect, zoom, offset), zoom);
}
