#include "app/FrameDrawing.h"

#include <memory>
#include <string>

#include "platform/Codepage.h"

namespace frame_drawing {

const Gdiplus::Font& PaneFont(bool bold) {
    static const Gdiplus::Font regular(u"Arial", kFontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    static const Gdiplus::Font heavy(u"Arial", kFontSize, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    return bold ? heavy : regular;
}

Gdiplus::RectF ToRectF(const RECT& r) {
    return Gdiplus::RectF(float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top));
}

void Fill(Gdiplus::Graphics& g, const RECT& r, Gdiplus::ARGB colour) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g.FillRectangle(&brush, ToRectF(r));
}

void DrawText(Gdiplus::Graphics& g, const CString& text, const RECT& box, Gdiplus::ARGB colour, bool bold, bool wrap,
              Gdiplus::StringAlignment horizontal) {
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    Gdiplus::StringFormat format(wrap ? 0 : Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(horizontal);
    format.SetLineAlignment(wrap ? Gdiplus::StringAlignmentNear : Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g.DrawString(wide.c_str(), Gdiplus::INT(wide.size()), &PaneFont(bold), ToRectF(box), &format,
                 &brush);
}

float MeasureText(Gdiplus::Graphics& g, const CString& text) {
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    Gdiplus::RectF bounds;
    g.MeasureString(wide.c_str(), Gdiplus::INT(wide.size()), &PaneFont(false),
                    Gdiplus::PointF(0, 0), &bounds);
    return bounds.Width;
}

}  // namespace frame_drawing
