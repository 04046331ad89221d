/*
 * Draws a text on a rounded, translucent badge whose padding, corners and outline all scale with
 * the measured text height. Position and width come in unzoomed and are multiplied by the zoom
 * here.
 */
#include "core/LabelBadge.h"

#include <cmath>
#include <string_view>

#include "core/CRenderQualityScope.h"
#include "core/GdiplusHelpers.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

void DrawLabelBadge(Gdiplus::Graphics* graphics, const CString& text, const PointF& position, float width,
                    float zoom) {
    if (!graphics) return;
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    float px = position.X * zoom;
    const float py = position.Y * zoom;
    const Gdiplus::FontFamily family = CreateFontFamilyWithFallback(u"Arial", u"Arial");
    Gdiplus::Font font(&family, zoom * 1.1f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const std::u16string wide =
        qm::Cp1252ToUtf16(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
    const RectF box = MeasureText(graphics, wide.c_str(), &font, 1000);
    // Text wider than the component moves left by half the excess: width 20 at zoom 2 with a 60
    // pixel text shifts it by 10.
    if (box.Width > width * zoom) px -= (box.Width - width * zoom) / 2;
    const float h = box.Height;
    // With h = 10 the badge is 14 high, reaching 3 above the measured box and 1 below.
    const RectF badge(px + box.X, py + box.Y - 0.3f * h, box.Width + 0.6f * h, 1.4f * h);
    // The round-rectangle helpers take the corner's diameter.
    const float corner = 2 * 0.2f * badge.Height;
    Gdiplus::LinearGradientBrush fill(badge, Gdiplus::Color(0xC8D2D2D2), Gdiplus::Color(0xC8E6E6E6), 270.0f);
    FillRoundRect(graphics, &fill, badge, corner);
    Gdiplus::Pen outline(Gdiplus::Color(0xFFC0C0C0), 0.05f * h);
    DrawRoundRect(graphics, &outline, badge, corner);
    // Whole-pixel coordinates keep the text from starting between pixels; the 0.3 h offsets undo
    // the badge's top padding and add the left one.
    DrawTextAt(graphics, PointF(std::floor(badge.X + 0.3f * h), std::floor(badge.Y + 0.3f * h)), wide.c_str(), &font,
               0xFF404040, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
}
