#include "window/ToolTipPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/Codepage.h"

namespace {

constexpr float kFontPixels = 12;
constexpr float kMaxTextWidth = 360;
constexpr int kPadding = 4;
constexpr Gdiplus::ARGB kGround = 0xfffffbe0;
constexpr Gdiplus::ARGB kFrame = 0xff767676;
constexpr Gdiplus::ARGB kInk = 0xff202020;

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> MakeToolTipPicture(const CString& text) {
    if (text.IsEmpty()) return nullptr;
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    const WCHAR* chars = wide.c_str();
    Gdiplus::Font font(u"Arial", kFontPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    Gdiplus::RectF measured;
    {
        Gdiplus::Bitmap probe(1, 1, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics g(&probe);
        g.MeasureString(chars, Gdiplus::INT(wide.size()), &font, Gdiplus::RectF(0, 0, kMaxTextWidth, 1e6f), &format, &measured);
    }
    const int width = int(std::ceil(std::max(measured.Width, 1.0f))) + 2 * kPadding;
    const int height = int(std::ceil(std::max(measured.Height, kFontPixels))) + 2 * kPadding;
    auto picture = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics g(picture.get());
    g.Clear(Gdiplus::Color(kGround));
    Gdiplus::Pen frame{Gdiplus::Color(kFrame), 1};
    g.DrawRectangle(&frame, 0.5f, 0.5f, float(width - 1), float(height - 1));
    Gdiplus::SolidBrush ink{Gdiplus::Color(kInk)};
    g.DrawString(chars, Gdiplus::INT(wide.size()), &font,
                 Gdiplus::RectF(float(kPadding), float(kPadding), float(width - 2 * kPadding) + 1, float(height - 2 * kPadding) + 1),
                 &format, &ink);
    return picture;
}
