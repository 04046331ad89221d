/*
 * Draws a title as a bar, an optional badge and a caption, in that order. SetRect keeps the bar
 * and the caption on the same rectangle, and Draw moves the caption aside when the badge leaves
 * little room.
 */
#include "catalogue/CGOStdPrimitiveTitle.h"

#include "core/TextDrawing.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr int kTitleFont = 6;
constexpr float kTitleFontSize = 1.1f;
constexpr float kTitleHeight = 1.5f;
constexpr Gdiplus::ARGB kTitleColour = 0xffffffff;
constexpr Gdiplus::ARGB kBadgeColour = 0xffa40000;

}  // namespace

CGOStdPrimitiveTitle::CGOStdPrimitiveTitle(const Gdiplus::RectF& rect, const CString& caption, bool plainTitle)
    : CGraphicsObj(rect),
      m_background(rect, kTitleColour),
      m_text(Gdiplus::RectF(), caption, kTitleFont, kTitleFontSize, 0xff000000),
      m_plainTitle(plainTitle) {
    m_colour = kTitleColour;
    m_text.m_horizontalAlignment = 1;
    CGOStdPrimitiveTitle::SetRect(rect);
}

void CGOStdPrimitiveTitle::SetRect(const Gdiplus::RectF& r) {
    // The height passed in is ignored, so m_rect can differ from the rectangle the caller gave.
    const Gdiplus::RectF bar(r.X, r.Y, r.Width, kTitleHeight);
    m_rect = bar;
    m_background.SetRect(bar);
    m_text.SetRect(Gdiplus::RectF(r.X, r.Y + m_text.m_fontSize / 10, r.Width, kTitleHeight));
}

Gdiplus::SizeF CGOStdPrimitiveTitle::GetSize(Gdiplus::Graphics* graphics) {
    Gdiplus::SizeF size = m_text.GetSize(graphics);
    size.Width += m_plainTitle ? 1.0f : 3.0f;
    return size;
}

bool CGOStdPrimitiveTitle::SetColor(Gdiplus::ARGB colour) {
    // Both calls are made before the results are combined; a direct || would skip the bar whenever
    // the object's own colour changed.
    const bool own = CGraphicsObj::SetColor(colour);
    const bool bar = m_background.SetColor(colour);
    return own || bar;
}

void CGOStdPrimitiveTitle::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    m_background.DrawIfVisible(graphics, zoom, offset);
    float shift = 0;
    if (!m_plainTitle && graphics) {
        const float x = m_rect.X + offset.X + 0.2f, y = m_rect.Y + offset.Y + 0.15f;
        Gdiplus::SolidBrush badge{Gdiplus::Color(kBadgeColour)};
        graphics->FillEllipse(&badge, Gdiplus::RectF(x * zoom, y * zoom, 2.0f * zoom, 1.2f * zoom));
        // The ellipse is 2 by 1.2, so its centre lies at (x + 1, y + 0.6); the digits sit 0.125
        // lower.
        DrawTextAtByFont(graphics, Gdiplus::PointF((x + 1.0f) * zoom, (y + 0.6f + 0.125f) * zoom), u"32", "Arial",
                         1.1f * zoom, Gdiplus::FontStyleRegular, 0xffffffff, Gdiplus::StringAlignmentCenter,
                         Gdiplus::StringAlignmentCenter);
        // A title only a little wider than its text and badge centres the text in what is left.
        const float diff = m_rect.Width - GetSize(graphics).Width;
        // With 0.5 to spare the caption moves right by 0.75; from 2 upwards it stays centred in
        // the whole bar. The shift goes into the offset, leaving the stored text rectangle alone.
        if (diff > 0 && diff < 2) shift = (2 - diff) * 0.5f;
    }
    m_text.DrawIfVisible(graphics, zoom, Gdiplus::PointF(offset.X + shift, offset.Y));
}
