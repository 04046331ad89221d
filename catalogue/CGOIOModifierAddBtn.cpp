/*
 * Keeps a plus icon placed inside its button and takes the icon's colour from the button at each
 * draw.
 */
#include "catalogue/CGOIOModifierAddBtn.h"

#include "catalogue/IOModifierButtonLayout.h"

CGOIOModifierAddBtn::CGOIOModifierAddBtn(const Gdiplus::RectF& rect, bool visible)
    : CGOButton(rect, visible), m_icon(Gdiplus::RectF(), 0xff000000) {
    // The icon starts with an empty rectangle and gets its place here.
    CGOIOModifierAddBtn::SetRect(rect);
}

void CGOIOModifierAddBtn::SetRect(const Gdiplus::RectF& rect) {
    CGOButton::SetRect(rect);
    m_icon.SetRect(PlaceCommandIcon(rect, m_frameShown, m_inset, 1.0f, 0.6f));
}

void CGOIOModifierAddBtn::DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    m_icon.SetColor(CommandIconColour(*this));
    m_icon.DrawIfVisible(graphics, zoom, offset);
}
