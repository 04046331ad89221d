/*
 * Keeps the letter icon placed inside its button and colours it from the button at each draw.
 */
#include "catalogue/CGOIOModifierRenameBtn.h"

#include "catalogue/IOModifierButtonLayout.h"

CGOIOModifierRenameBtn::CGOIOModifierRenameBtn(const Gdiplus::RectF& rect, bool visible)
    : CGOButton(rect, visible), m_icon(Gdiplus::RectF(), 0xff000000) {
    CGOIOModifierRenameBtn::SetRect(rect);
}

void CGOIOModifierRenameBtn::SetRect(const Gdiplus::RectF& rect) {
    CGOButton::SetRect(rect);
    // 0.75f is the icon's width over its height: 12 high goes with 9 wide.
    m_icon.SetRect(PlaceCommandIcon(rect, m_frameShown, m_inset, 0.75f, 0.6f));
}

void CGOIOModifierRenameBtn::DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    m_icon.SetColor(CommandIconColour(*this));
    m_icon.DrawIfVisible(graphics, zoom, offset);
}
