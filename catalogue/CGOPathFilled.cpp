/*
 * Fills a stored clone of a path with one colour, placed by the helper that the path outline also
 * uses.
 */
#include "catalogue/CGOPathFilled.h"

#include "catalogue/CGOPath.h"
#include "platform/gdiplus/Gdiplus.h"

CGOPathFilled::CGOPathFilled(const Gdiplus::GraphicsPath* path, Gdiplus::ARGB colour)
    : CGraphicsObj(PathBounds(path)), m_path(path ? path->Clone() : nullptr) {
    m_colour = colour;
}

CGOPathFilled::~CGOPathFilled() = default;

void CGOPathFilled::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics || !m_path) return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(m_colour)};
    // The placed copy lives until this statement ends.
    graphics->FillPath(&brush, PlacePathForDrawing(*m_path, m_rect, zoom, offset).get());
}
