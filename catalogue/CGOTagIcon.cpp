/*
 * Draws a five-cornered tag scaled to its rectangle, in two independent passes: a fill that spares
 * the hole, then an outline around both tag and hole.
 */
#include "catalogue/CGOTagIcon.h"

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"

CGOTagIcon::CGOTagIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) : CGraphicsObj(rect) { m_colour = colour; }

bool CGOTagIcon::SetFillColor(Gdiplus::ARGB colour) {
    if (colour == m_fillColour) return false;
    m_fillColour = colour;
    return true;
}

void CGOTagIcon::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    const Gdiplus::PointF points[] = {{r.X + 0.55f * r.Width, r.Y},
                                      {r.X + r.Width, r.Y + 0.45f * r.Height},
                                      {r.X + 0.45f * r.Width, r.Y + r.Height},
                                      {r.X, r.Y + r.Height},
                                      {r.X, r.Y + 0.55f * r.Height}};
    const Gdiplus::RectF hole(r.X + 0.18f * r.Width, r.Y + 0.64f * r.Height, 0.18f * r.Width, 0.18f * r.Height);
    // The top byte is alpha; the initial fill colour has alpha 0, so a new icon is outline only
    // until SetFillColor.
    if (m_fillColour >> 24) {
        Gdiplus::Region previous;
        graphics->GetClip(&previous);
        Gdiplus::GraphicsPath holePath;
        holePath.AddEllipse(hole);
        // Excluding the hole from the clip lets whatever lies behind the icon show through it. The
        // caller's clip is saved first and put back afterwards, or later drawing would miss the
        // hole too.
        graphics->SetClip(&holePath, Gdiplus::CombineModeExclude);
        Gdiplus::SolidBrush fill{Gdiplus::Color(m_fillColour)};
        graphics->FillPolygon(&fill, points, 5);
        graphics->SetClip(&previous, Gdiplus::CombineModeReplace);
    }
    if (m_colour >> 24) {
        // The line grows with the icon but never gets thinner than 1: a height of 24 gives 2, one
        // of 12 or less gives 1.
        Gdiplus::Pen pen(Gdiplus::Color(m_colour), std::max(1.0f, r.Height / 12));
        pen.SetLineJoin(Gdiplus::LineJoinRound);
        graphics->DrawPolygon(&pen, points, 5);
        graphics->DrawEllipse(&pen, hole);
    }
}
