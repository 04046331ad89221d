/*
 * Keeps a button's state flags and paints in two steps, a translucent frame derived from those
 * flags and then the content, which subclasses supply. The setters only store and report a change;
 * they request no redraw, so the caller acts on the result.
 */
#include "catalogue/CGOButton.h"

#include <algorithm>

#include "platform/gdiplus/Gdiplus.h"

namespace {

bool Store(bool value, bool& stored) {
    if (value == stored) return false;
    stored = value;
    return true;
}

}  // namespace

CGOButton::CGOButton(const Gdiplus::RectF& rect, bool visible) : CGraphicsObj(rect) { m_visible = visible; }

void CGOButton::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (IsFrameShown()) DrawFrame(graphics, zoom, offset);
    DrawContent(graphics, zoom, offset);
}

bool CGOButton::SetHover(bool hover) { return Store(hover, m_hover); }
bool CGOButton::SetSelected(bool selected) { return Store(selected, m_selected); }
bool CGOButton::SetPressed(bool pressed) { return Store(pressed, m_pressed); }
bool CGOButton::SetDisabled(bool disabled) { return Store(disabled, m_disabled); }

bool CGOButton::SetFrameShown(bool shown) {
    if (!Store(shown, m_frameShown)) return false;
    // Runs after the flag is stored, so a SetRect override that asks IsFrameShown sees the new
    // value.
    SetRect(m_rect);
    return true;
}

void CGOButton::DrawFrame(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    const bool selected = IsSelected(), pressed = IsPressed(), hover = IsHover();
    if (!graphics || !(selected || pressed || hover)) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    // The sum stays within the 8-bit alpha: all three states give 100 + 20 + 40 = 160, and 70 for
    // the outline.
    const Gdiplus::ARGB fillAlpha = (selected ? 100 : 0) + (pressed ? 20 : 0) + (hover ? 40 : 0);
    const Gdiplus::ARGB outlineAlpha = (selected ? 40 : 0) + (pressed ? 10 : 0) + (hover ? 20 : 0);
    Gdiplus::SolidBrush fill{Gdiplus::Color((fillAlpha << 24) | 0xffffff)};
    graphics->FillRectangle(&fill, r);
    Gdiplus::Pen outline(Gdiplus::Color(outlineAlpha << 24), std::max(1.0f, r.Height / 20));
    graphics->DrawRectangle(&outline, r);
}

// Empty, so a plain button shows its frame at most.
void CGOButton::DrawContent(Gdiplus::Graphics*, float, const Gdiplus::PointF&) {}
