/*
 * Shows a connector type's glyph in a button. SetRect keeps the glyph within the insets, and
 * DrawContent works out its opacity and desaturation from the button's state at each draw.
 */
#include "catalogue/CGOIOModifierConnectorBtn.h"

CGOIOModifierConnectorBtn::CGOIOModifierConnectorBtn(std::int32_t connectorTypeId, const Gdiplus::RectF& rect,
                                                     bool visible)
    : CGOButton(rect, visible), m_icon(connectorTypeId, Gdiplus::RectF(), true) {
    CGOIOModifierConnectorBtn::SetRect(rect);
}

void CGOIOModifierConnectorBtn::SetRect(const Gdiplus::RectF& rect) {
    CGOButton::SetRect(rect);
    // The insets apply with or without the frame.
    m_icon.SetRect(Gdiplus::RectF(rect.X + m_inset, rect.Y + m_inset, rect.Width - 2 * m_inset,
                                  rect.Height - 2 * m_inset));
}

void CGOIOModifierConnectorBtn::DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    // The idle look, kept when no state below applies.
    float opacity = 0.7f, desaturation = 0.33f;
    // Tested first, so a disabled button stays faint even when selected or hovered, and keeps the
    // idle desaturation.
    if (IsDisabled()) {
        opacity = 0.3f;
    } else if (IsPressed() || IsSelected()) {
        opacity = IsHover() ? 1.0f : 0.9f;
        desaturation = 0;
    } else if (IsHover()) {
        opacity = 0.75f;
        desaturation = 0;
    }
    m_icon.SetOpacity(opacity);
    m_icon.SetDesaturation(desaturation);
    m_icon.DrawIfVisible(graphics, zoom, offset);
}
