/*
 * Keeps a downward triangle placed inside its button and colours it at each draw.
 */
#include "catalogue/CGOIOModifierMoveDownBtn.h"

#include "catalogue/IOModifierButtonLayout.h"

CGOIOModifierMoveDownBtn::CGOIOModifierMoveDownBtn(const Gdiplus::RectF& rect, bool visible)
    : CGOButton(rect, visible), m_icon(CGOMoveConnectorIcon::Down, Gdiplus::RectF(), 0xff000000) {
    // The icon's rectangle is empty until this call.
    CGOIOModifierMoveDownBtn::SetRect(rect);
}

void CGOIOModifierMoveDownBtn::SetRect(const Gdiplus::RectF& rect) {
    CGOButton::SetRect(rect);
    m_icon.SetRect(PlaceCommandIcon(rect, m_frameShown, m_inset, 0.9f, 0.6f));
}

void CGOIOModifierMoveDownBtn::DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    // Outline and fill are both set afresh, so colours set through GetIcon last only until here.
    m_icon.SetColor(CommandIconColour(*this));
    m_icon.SetFillColor(CommandIconFillColour(*this));
    m_icon.DrawIfVisible(graphics, zoom, offset);
}
