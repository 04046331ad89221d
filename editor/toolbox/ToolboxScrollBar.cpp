/*
 * Turns the stored scroll and thumb fractions into a rectangle in the strip and fills it at the
 * given zoom and offset.
 */
#include "editor/toolbox/ToolboxScrollBar.h"

#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr Gdiplus::ARGB kThumbColour = 0x50000000;
constexpr float kMinThumb = 12;

}  // namespace

Gdiplus::RectF ToolboxScrollBar::GetThumbRect() const {
    // At least 12 pixels, but never longer than the strip: of 200 pixels a share of 0.02 gives 12
    // instead of 4, and scroll 1 puts its top at 188.
    const float length = std::max(m_rect.Height * m_thumb, std::min(kMinThumb, m_rect.Height));
    return Gdiplus::RectF(m_rect.X + 3, m_rect.Y + (m_rect.Height - length) * m_scroll, m_rect.Width - 5, length);
}

void ToolboxScrollBar::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics || m_thumb >= 1 || !(m_rect.Height > 0)) return;
    Gdiplus::SolidBrush thumb{Gdiplus::Color(kThumbColour)};
    graphics->FillRectangle(&thumb, GraphicsObjDeviceRect(GetThumbRect(), zoom, offset));
}
