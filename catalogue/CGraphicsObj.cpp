/*
 * Holds the default behaviour of drawable objects: setters that report a change, a Draw that does
 * nothing, and visibility checks around drawing and hit testing. DrawIfVisible, DrawShadow and
 * HitTest go through the virtual IsVisible, so an override of it governs all three. Draw itself
 * does not check visibility.
 */
#include "catalogue/CGraphicsObj.h"

using Gdiplus::ARGB;
using Gdiplus::PointF;
using Gdiplus::RectF;

bool CGraphicsObj::SetVisible(bool visible) {
    if (visible == m_visible) return false;
    m_visible = visible;
    return true;
}

Gdiplus::SizeF CGraphicsObj::GetSize(Gdiplus::Graphics*) { return Gdiplus::SizeF(m_rect.Width, m_rect.Height); }

bool CGraphicsObj::SetColor(ARGB colour) {
    if (colour == m_colour) return false;
    m_colour = colour;
    return true;
}

bool CGraphicsObj::SetColor2(ARGB colour) {
    if (colour == m_colour2) return false;
    m_colour2 = colour;
    return true;
}

bool CGraphicsObj::SetShadowOffset(float offset) {
    // Compared as floats: 0 equals -0, and a NaN always counts as a change.
    if (offset == m_shadowOffset) return false;
    m_shadowOffset = offset;
    return true;
}

void CGraphicsObj::Draw(Gdiplus::Graphics*, float, const PointF&) {}

void CGraphicsObj::DrawIfVisible(Gdiplus::Graphics* graphics, float zoom, const PointF& offset) {
    if (IsVisible()) Draw(graphics, zoom, offset);
}

void CGraphicsObj::DrawShadow(Gdiplus::Graphics* graphics, float zoom, const PointF& offset) {
    if (!IsVisible()) return;
    const ARGB own = m_colour;
    // Shifting down by 25 and up by 24 halves the alpha and clears the old colour bits: 0xff000000
    // becomes 0x7f808080.
    m_colour = ((own >> 25) << 24) | 0x808080;
    Draw(graphics, zoom, PointF(offset.X + m_shadowOffset, offset.Y + m_shadowOffset));
    m_colour = own;
}

CGraphicsObj* CGraphicsObj::HitTest(const PointF& point) {
    if (!IsVisible()) return nullptr;
    return m_rect.Contains(point) ? this : nullptr;
}

RectF GraphicsObjDeviceRect(const RectF& rect, float zoom, const PointF& offset) {
    // X 3 with offset 2 and zoom 4 gives 20; width and height take the zoom but not the offset.
    return RectF((rect.X + offset.X) * zoom, (rect.Y + offset.Y) * zoom, rect.Width * zoom, rect.Height * zoom);
}
