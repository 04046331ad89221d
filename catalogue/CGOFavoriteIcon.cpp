/*
 * Draws a five-pointed star stretched over the object's rectangle, with separate fill and outline
 * colours. Draw scales the fractions of kStar to device pixels and fills before it outlines, so
 * the outline stays on top.
 */
#include "catalogue/CGOFavoriteIcon.h"

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"

namespace {

// Fractions of the box, clockwise from the top. The shoulders sit at 0.5 - 0.125 and the feet at
// 0.5 +- 0.325; each inner point is where two of the star's chords cross.
struct Fraction {
    float a, b;
};
constexpr Fraction kStar[] = {
    {0.5f, 0},       {0.6219f, 0.375f}, {1, 0.375f},         {0.6966f, 0.6049f}, {0.825f, 1},
    {0.5f, 0.7538f}, {0.175f, 1},       {0.3034f, 0.6049f}, {0, 0.375f},        {0.3781f, 0.375f},
};

}  // namespace

CGOFavoriteIcon::CGOFavoriteIcon(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) : CGraphicsObj(rect) {
    m_colour = colour;
}

// Gives true only when the colour changed.
bool CGOFavoriteIcon::SetFillColor(Gdiplus::ARGB colour) {
    if (colour == m_fillColour) return false;
    m_fillColour = colour;
    return true;
}

void CGOFavoriteIcon::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    Gdiplus::PointF points[std::size(kStar)];
    // With r.X 10 and a width of 20, the fraction 0.825 lands at 26.5.
    for (std::size_t i = 0; i < std::size(kStar); ++i)
        points[i] = Gdiplus::PointF(r.X + kStar[i].a * r.Width, r.Y + kStar[i].b * r.Height);
    const int count = int(std::size(points));
    // The top byte is the alpha, so a fully transparent fill is skipped.
    if (m_fillColour >> 24) {
        Gdiplus::SolidBrush fill{Gdiplus::Color(m_fillColour)};
        graphics->FillPolygon(&fill, points, count);
    }
    if (m_colour >> 24) {
        // A height of 24 gives 2 pixels; below 12 it stays at 1.
        Gdiplus::Pen pen(Gdiplus::Color(m_colour), std::max(1.0f, r.Height / 12));
        pen.SetLineJoin(Gdiplus::LineJoinRound);
        graphics->DrawPolygon(&pen, points, count);
    }
}
