/*
 * Draws a tag as one line of text, or a separator as a rule across the middle with its title on
 * top. The rectangle is scaled to device pixels first, while the insets of a few pixels stay the
 * same at every zoom.
 */
#include "editor/toolbox/TagBarButton.h"

#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr Gdiplus::ARGB kTextColour = 0xff303030;
constexpr Gdiplus::ARGB kMarkedColour = 0xff0064fa;
constexpr Gdiplus::ARGB kSeparatorColour = 0x40000000;
constexpr int kFont = 17;
constexpr float kFontSize = 8.5f;

}  // namespace

CString TagBarButton::GetTitle() const {
    // "--- Filters " becomes "Filters", and a bare "---" an empty title.
    CString title = m_text.Mid(3);
    title.Trim();
    return title;
}

bool TagBarButton::SetSecondState(bool on) {
    // The result tells the caller whether anything changed.
    if (on == m_secondState) return false;
    m_secondState = on;
    return true;
}

void TagBarButton::DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    const CString text = IsSeparator() ? GetTitle() : m_text;
    if (IsSeparator()) {
        Gdiplus::Pen line(Gdiplus::Color(kSeparatorColour), 1);
        graphics->DrawLine(&line, r.X + 2, r.Y + r.Height / 2, r.X + r.Width - 2, r.Y + r.Height / 2);
        if (text.IsEmpty()) return;
    }
    // The text is stored in code page 1252 and drawn as UTF-16; the cast below relies on WCHAR
    // being as wide as char16_t.
    const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(text.GetString(), std::size_t(text.GetLength())));
    const auto font = CreateStandardFont(kFont, kFontSize);
    DrawTextInRect(graphics, Gdiplus::RectF(r.X + 4, r.Y, r.Width - 6, r.Height), reinterpret_cast<const WCHAR*>(wide.c_str()),
                   font.get(), m_secondState ? kMarkedColour : kTextColour, Gdiplus::StringAlignmentNear,
                   Gdiplus::StringAlignmentCenter, false);
}
