/*
 * Builds a popup whose disabled first item is a title drawn here: MeasureItem sizes it and
 * DrawItem paints it, both in bold Tahoma at the same height, so the text fits the measured box.
 * Both return false for other ids and for an empty title.
 */
#include "ruby/CTitleMenu.h"

#include <string>

#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// The menu colours of the drawn menus.
constexpr Gdiplus::ARGB kMenuTextColour = 0xff000000;
constexpr Gdiplus::ARGB kButtonFaceColour = 0xfff0f0f0;

}  // namespace

CTitleMenu::CTitleMenu(const CString& title) : m_title(title), m_titleColour(kMenuTextColour) {}

BOOL CTitleMenu::CreateTitledPopup() {
    // Without a menu there is nothing to append the title to.
    if (!CreatePopupMenu()) return FALSE;
    return AppendMenu(MF_BYPOSITION | kOwnerDrawn | MF_DISABLED, kTitleId, m_title.GetString());
}

bool CTitleMenu::MeasureItem(Gdiplus::Graphics* graphics, UINT id, Gdiplus::SizeF& size) const {
    if (id != kTitleId || m_title.IsEmpty()) return false;
    const std::u16string wide = qm::Cp1252ToUtf16(m_title.View());
    const Gdiplus::RectF box = MeasureTextByFont(graphics, reinterpret_cast<const WCHAR*>(wide.c_str()), u"Tahoma",
                                                 kTitleFontHeight, Gdiplus::FontStyleBold, 100000.0f);
    // The 10 extra pixels leave room for the band's margin, the line and the gap below it.
    size = Gdiplus::SizeF(box.Width, box.Height + 10);
    return true;
}

bool CTitleMenu::DrawItem(Gdiplus::Graphics* graphics, UINT id, const Gdiplus::RectF& item) const {
    if (!graphics || id != kTitleId || m_title.IsEmpty()) return false;
    // A text 20 pixels high gives an item of 30: the band takes the upper 26, the line runs at 26,
    // and 4 pixels stay unpainted below.
    const Gdiplus::RectF band(item.X, item.Y, item.Width, item.Height - 4);
    Gdiplus::SolidBrush face(kButtonFaceColour);
    graphics->FillRectangle(&face, band);
    // The buffer must live until the drawing call returns, as only its pointer is passed.
    const std::u16string wide = qm::Cp1252ToUtf16(m_title.View());
    DrawTextInRectByFont(graphics, band, reinterpret_cast<const WCHAR*>(wide.c_str()), u"Tahoma", kTitleFontHeight,
                         Gdiplus::FontStyleBold, m_titleColour, Gdiplus::StringAlignmentCenter,
                         Gdiplus::StringAlignmentCenter, false);
    Gdiplus::Pen line(m_titleColour, 1.0f);
    graphics->DrawLine(&line, band.X, band.Y + band.Height, band.X + band.Width, band.Y + band.Height);
    return true;
}
