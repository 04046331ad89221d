/*
 * Strokes a plus sign as two lines that cross in the middle of the object's device rectangle.
 */
#include "catalogue/CGOAddConnectorIcon.h"

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"

CGOAddConnectorIcon::CGOAddConnectorIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) : CGraphicsObj(rect) {
    m_colour = colour;
}

void CGOAddConnectorIcon::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    // A twelfth of the height but at least 1: height 36 gives 3, height 6 gives 1.
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), std::max(1.0f, r.Height / 12));
    graphics->DrawLine(&pen, r.X, r.Y + r.Height / 2, r.X + r.Width, r.Y + r.Height / 2);
    graphics->DrawLine(&pen, r.X + r.Width / 2, r.Y, r.X + r.Width / 2, r.Y + r.Height);
}
