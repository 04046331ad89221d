/*
 * Keeps an icon on the button's rectangle and recolours it from the button's current state on each
 * draw, so a state change need not touch the icon.
 */
#include "catalogue/CGOToolboxItemFavoriteBtn.h"

#include "catalogue/ToolboxButtonColours.h"

CGOToolboxItemFavoriteBtn::CGOToolboxItemFavoriteBtn(const Gdiplus::RectF& rect, bool visible)
    : CGOButton(rect, visible), m_icon(Gdiplus::RectF(), 0xff000000) {}

void CGOToolboxItemFavoriteBtn::SetRect(const Gdiplus::RectF& rect) {
    CGOButton::SetRect(rect);
    // The constructor gives its rectangle to the button alone; the icon gets one here.
    m_icon.SetRect(rect);
}

void CGOToolboxItemFavoriteBtn::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    const ToolboxButtonColours colours = ToolboxButtonIconColours(*this);
    m_icon.SetFillColor(colours.fill);
    m_icon.SetColor(colours.outline);
    m_icon.DrawIfVisible(graphics, zoom, offset);
}
