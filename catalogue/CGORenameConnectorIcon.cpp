/*
 * Draws an N in one pass: up the left side, down the diagonal and up the right side.
 */
#include "catalogue/CGORenameConnectorIcon.h"

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"

CGORenameConnectorIcon::CGORenameConnectorIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour)
    : CGraphicsObj(rect) {
    m_colour = colour;
}

void CGORenameConnectorIcon::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    // A height of 32 gives 2 pixels; below 16 it stays at 1.
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), std::max(1.0f, r.Height / 16));
    pen.SetLineJoin(Gdiplus::LineJoinBevel);
    // The half pixel keeps the bevelled corners of the diagonal inside the icon's box.
    const Gdiplus::PointF points[] = {{r.X, r.Y + r.Height},
                                      {r.X, r.Y + 0.5f},
                                      {r.X + r.Width, r.Y + r.Height - 0.5f},
                                      {r.X + r.Width, r.Y}};
    // One connected line, so the bevel join applies at both corners.
    graphics->DrawLines(&pen, points, 4);
}
