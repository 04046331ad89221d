/*
 * Keeps a cross icon placed inside its button and takes the icon's colour from the button at each
 * draw.
 */
#include "catalogue/CGOIOModifierRemoveBtn.h"

#include "catalogue/IOModifierButtonLayout.h"

CGOIOModifierRemoveBtn::CGOIOModifierRemoveBtn(const Gdiplus::RectF& rect, bool visible)
    : CGOButton(rect, visible), m_icon(Gdiplus::RectF(), 0xff000000) {
    // The icon was built with an empty rectangle and gets its place here.
    CGOIOModifierRemoveBtn::SetRect(rect);
}

void CGOIOModifierRemoveBtn::SetRect(const Gdiplus::RectF& rect) {
    CGOButton::SetRect(rect);
    m_icon.SetRect(PlaceCommandIcon(rect, m_frameShown, m_inset, 1.0f, 0.5f));
}

void CGOIOModifierRemoveBtn::DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    m_icon.SetColor(CommandIconColour(*this));
    m_icon.DrawIfVisible(graphics, zoom, offset);
}
