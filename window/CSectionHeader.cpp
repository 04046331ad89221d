/*
 * Draws a one-line heading and measures its height, both with a font made on first use. GetFont is
 * the way to that font for measuring and painting alike, so they agree on its size.
 */
#include "window/CSectionHeader.h"

#include <string>

#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr float kFontHeight = 13.0f;

}  // namespace

CSectionHeader::CSectionHeader() = default;
CSectionHeader::~CSectionHeader() = default;

void CSectionHeader::PreSubclassWindow() {
    m_font = std::make_unique<Gdiplus::Font>(u"Tahoma", kFontHeight, m_bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                                             Gdiplus::UnitPixel);
}

const Gdiplus::Font& CSectionHeader::GetFont() {
    // Calling PreSubclassWindow beforehand is therefore optional.
    if (!m_font) PreSubclassWindow();
    return *m_font;
}

float CSectionHeader::GetLineHeight() {
    // Measuring needs a Graphics, and a Graphics needs a target; this one-pixel bitmap is shared
    // by all headings and never shown.
    static Gdiplus::Bitmap scratch(1, 1, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(&scratch);
    Gdiplus::RectF box;
    g.MeasureString(u"Ag", 2, &GetFont(), Gdiplus::PointF(0, 0), &box);
    return box.Height;
}

void CSectionHeader::OnPaint(Gdiplus::Graphics& graphics, const CString& text, const RECT& client) {
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    const Gdiplus::PointF origin(float(client.left), float(client.top));
    Gdiplus::StringFormat format;
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
    if (!m_transparent) {
        Gdiplus::RectF box;
        // Measured with the same font, origin and format as the drawing below, so the filled box
        // lies under the text. It has to be filled before the text is drawn.
        graphics.MeasureString(wide.c_str(), Gdiplus::INT(wide.size()), &GetFont(), origin, &format, &box);
        Gdiplus::SolidBrush background{Gdiplus::Color(ArgbFromColorRef(m_backgroundColour))};
        graphics.FillRectangle(&background, box);
    }
    Gdiplus::SolidBrush ink{Gdiplus::Color(ArgbFromColorRef(m_textColour))};
    graphics.DrawString(wide.c_str(), Gdiplus::INT(wide.size()), &GetFont(), origin, &format, &ink);
}
