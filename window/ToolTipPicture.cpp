/*
 * Lays out and paints a tooltip in two passes that have to agree. MeasureToolTip turns the lines
 * into a client size; PaintToolTip, directly or through MakeToolTipPicture, takes a size and walks
 * the lines downward again. Both passes share the bold rule, the line gap and the replaceable
 * measuring function, so a change to the padding in one needs its match in the other.
 */
#include "window/ToolTipPicture.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Codepage.h"

namespace {

constexpr const char16_t* kFace = u"Tahoma";
constexpr float kFontPixels = 11.5f;
// A title's box; a single line's too.
constexpr float kWideBox = 1000;
constexpr float kNarrowestWrap = 200;
constexpr float kLineGap = 6;
constexpr Gdiplus::ARGB kGround = 0xfff0f0f0;
constexpr Gdiplus::ARGB kFrame = 0xff767676;
constexpr Gdiplus::ARGB kInk = 0xff202020;

// A null graphics or an empty line measures as zero, though MeasureToolTip still adds kLineGap for
// the line. The huge box height leaves layoutWidth as the only limit on the text.
Gdiplus::SizeF MeasureOnGraphics(Gdiplus::Graphics* graphics, const CString& line, bool bold, float layoutWidth) {
    if (!graphics || line.IsEmpty()) return Gdiplus::SizeF(0, 0);
    const std::u16string wide = qm::Cp1252ToUtf16(line.View());
    Gdiplus::Font font(kFace, kFontPixels, bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    Gdiplus::RectF measured;
    graphics->MeasureString(wide.c_str(), Gdiplus::INT(wide.size()), &font, Gdiplus::RectF(0, 0, layoutWidth, 1e6f), &format, &measured);
    return Gdiplus::SizeF(measured.Width, measured.Height);
}

ToolTipLineMeasure g_measure = nullptr;

Gdiplus::SizeF Measure(Gdiplus::Graphics* graphics, const CString& line, bool bold, float layoutWidth) {
    return (g_measure ? g_measure : &MeasureOnGraphics)(graphics, line, bold, layoutWidth);
}

// A lone line is body text, not a title.
bool IsBold(const std::vector<CString>& lines, std::size_t index) { return index == 0 && lines.size() >= 2; }

}  // namespace

ToolTipLineMeasure SetToolTipLineMeasure(ToolTipLineMeasure measure) { return std::exchange(g_measure, measure); }

SIZE MeasureToolTip(Gdiplus::Graphics* graphics, const std::vector<CString>& lines) {
    if (lines.empty()) return SIZE{0, 0};
    float widest = 0;
    float total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool bold = IsBold(lines, i);
        // After a title 150 wide the next line gets a box of 200, after one 320 wide a box of 320.
        const float box = bold || lines.size() == 1 ? kWideBox : std::max(widest, kNarrowestWrap);
        const Gdiplus::SizeF size = Measure(graphics, lines[i], bold, box);
        widest = std::max(widest, size.Width);
        total += size.Height + kLineGap;
    }
    // One line of 80 by 14 gives 80 + 6 + 12 = 98 wide and 14 + 6 + 8 = 28 high. The casts drop
    // fractions.
    return SIZE{LONG(widest + 6) + 12, LONG(total) + 8};
}

void PaintToolTip(Gdiplus::Graphics* graphics, const std::vector<CString>& lines, SIZE client) {
    if (!graphics || lines.empty()) return;
    Gdiplus::SolidBrush ground{Gdiplus::Color(kGround)};
    graphics->FillRectangle(&ground, 0, 0, Gdiplus::INT(client.cx), Gdiplus::INT(client.cy));
    Gdiplus::Pen frame{Gdiplus::Color(kFrame), 1};
    // The outline includes its far edges, hence one less to keep it inside the client area.
    graphics->DrawRectangle(&frame, 0, 0, Gdiplus::INT(client.cx - 1), Gdiplus::INT(client.cy - 1));
    Gdiplus::SolidBrush ink{Gdiplus::Color(kInk)};
    Gdiplus::StringFormat format;
    float h = 4;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool bold = IsBold(lines, i);
        const std::u16string wide = qm::Cp1252ToUtf16(lines[i].View());
        Gdiplus::Font font(kFace, kFontPixels, bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        // A client 98 wide leaves a text box of 86: the 80 measured plus 6 to spare.
        graphics->DrawString(wide.c_str(), Gdiplus::INT(wide.size()), &font,
                             Gdiplus::RectF(7, h + 2, float(client.cx - 12), float(client.cy - 2)), &format, &ink);
        h += Measure(graphics, lines[i], bold, float(client.cx)).Height + kLineGap;
    }
}

std::unique_ptr<Gdiplus::Bitmap> MakeToolTipPicture(const std::vector<CString>& lines, SIZE size) {
    if (lines.empty() || size.cx <= 0 || size.cy <= 0) return nullptr;
    auto picture = std::make_unique<Gdiplus::Bitmap>(Gdiplus::INT(size.cx), Gdiplus::INT(size.cy), Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(picture.get());
    PaintToolTip(&graphics, lines, size);
    return picture;
}
