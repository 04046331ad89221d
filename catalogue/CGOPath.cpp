/*
 * Outlines a stored clone of a path, and offers the helpers that measure a path and place it for
 * drawing. The constructor takes the object's rectangle from the path's bounds. Each draw
 * transforms a fresh copy, so the stored path keeps its own coordinates.
 */
#include "catalogue/CGOPath.h"

#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::GraphicsPath;
using Gdiplus::PointF;
using Gdiplus::RectF;

RectF PathBounds(const GraphicsPath* path) {
    RectF bounds;
    if (path) path->GetBounds(&bounds);
    return bounds;
}

std::unique_ptr<GraphicsPath> PlacePathForDrawing(const GraphicsPath& path, const RectF& rect, float zoom,
                                                  const PointF& offset) {
    const RectF b = PathBounds(&path);
    // A straight horizontal or vertical line has a zero extent, which must not be divided by. When
    // rectangle and bounds are equal both scales are 1: x 3 with offset 2 and zoom 4 lands at 20.
    const float sx = b.Width != 0 ? rect.Width / b.Width : 1.0f;
    const float sy = b.Height != 0 ? rect.Height / b.Height : 1.0f;
    // Scale first, then move: p -> ((p * s) + rect - bounds + offset) * zoom.
    Gdiplus::Matrix matrix(sx * zoom, 0, 0, sy * zoom, (rect.X - b.X + offset.X) * zoom,
                           (rect.Y - b.Y + offset.Y) * zoom);
    std::unique_ptr<GraphicsPath> placed(path.Clone());
    placed->Transform(&matrix);
    return placed;
}

CGOPath::CGOPath(const GraphicsPath* path, Gdiplus::ARGB colour, float penWidth, int dashStyle)
    : CGraphicsObj(PathBounds(path)), m_penWidth(penWidth), m_dashStyle(dashStyle),
      m_path(path ? path->Clone() : nullptr) {
    m_colour = colour;
}

CGOPath::~CGOPath() = default;

void CGOPath::Draw(Gdiplus::Graphics* graphics, float zoom, const PointF& offset) {
    if (!graphics || !m_path) return;
    // The matrix acts on the path's points only, so the pen is scaled here.
    Gdiplus::Pen pen(Gdiplus::Color(m_colour), m_penWidth * zoom);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(m_dashStyle));
    graphics->DrawPath(&pen, PlacePathForDrawing(*m_path, m_rect, zoom, offset).get());
}
