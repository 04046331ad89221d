/*
 * Draws and measures text through GDI+. The variants that take a family name build a temporary
 * font and hand it to the variant that takes a font, so all drawing ends in DrawTextWithFormat and
 * all measuring in MeasureText. Narrow family names are first converted to UTF-16.
 */
#include "core/TextDrawing.h"

#include <string>
#include <string_view>

#include "platform/Codepage.h"

using namespace Gdiplus;

namespace {

// A null name becomes an empty string, so the callers always have a valid pointer to give to
// FontFamily.
std::u16string WideName(const char* name) { return qm::Cp1252ToUtf16(name ? std::string_view(name) : std::string_view()); }

void DrawTextWithFormat(Graphics* graphics, const RectF& layout, const WCHAR* text, const Font* font, ARGB colour,
                        StringAlignment horizontal, StringAlignment vertical, INT flags) {
    if (!graphics) return;
    SolidBrush brush{Color(colour)};
    StringFormat format(flags, LANG_NEUTRAL);
    format.SetAlignment(horizontal);
    format.SetLineAlignment(vertical);
    // The length -1 makes GDI+ read up to the terminating zero, so the text must have one.
    graphics->DrawString(text, -1, font, layout, &format, &brush);
}

}  // namespace

void DrawTextAt(Graphics* graphics, const PointF& point, const WCHAR* text, const Font* font, ARGB colour,
                StringAlignment horizontal, StringAlignment vertical) {
    DrawTextWithFormat(graphics, RectF(point.X, point.Y, 0, 0), text, font, colour, horizontal, vertical, 0);
}

void DrawTextAtByFont(Graphics* graphics, const PointF& point, const WCHAR* text, const char* familyName, float size,
                      INT style, ARGB colour, StringAlignment horizontal, StringAlignment vertical) {
    // The named string keeps the buffer behind c_str() alive during the call. Its wide pointer
    // selects the other overload, so this function does not call itself.
    const std::u16string name = WideName(familyName);
    DrawTextAtByFont(graphics, point, text, name.c_str(), size, style, colour, horizontal, vertical);
}

void DrawTextAtByFont(Graphics* graphics, const PointF& point, const WCHAR* text, const WCHAR* familyName,
                      float size, INT style, ARGB colour, StringAlignment horizontal, StringAlignment vertical) {
    FontFamily family(familyName);
    Font font(&family, size, style, UnitPixel);
    DrawTextAt(graphics, point, text, &font, colour, horizontal, vertical);
}

void DrawTextInRect(Graphics* graphics, const RectF& rect, const WCHAR* text, const Font* font, ARGB colour,
                    StringAlignment horizontal, StringAlignment vertical, bool wrap) {
    // The flags value 0 leaves GDI+ at its default, which breaks lines at the rectangle's width.
    DrawTextWithFormat(graphics, rect, text, font, colour, horizontal, vertical, wrap ? 0 : StringFormatFlagsNoWrap);
}

void DrawTextInRectByFont(Graphics* graphics, const RectF& rect, const WCHAR* text, const WCHAR* familyName,
                          float size, INT style, ARGB colour, StringAlignment horizontal, StringAlignment vertical,
                          bool wrap) {
    FontFamily family(familyName);
    Font font(&family, size, style, UnitPixel);
    DrawTextInRect(graphics, rect, text, &font, colour, horizontal, vertical, wrap);
}

RectF MeasureText(const Graphics* graphics, const WCHAR* text, const Font* font, float layoutWidth) {
    if (!graphics || !text) return RectF();
    const INT length = INT(std::char_traits<char16_t>::length(text));
    RectF box;
    // Without a StringFormat, GDI+ measures with its default one, which adds some room at the
    // sides, so the box is a little wider than the glyphs.
    if (graphics->MeasureString(text, length, font, RectF(0, 0, layoutWidth, 1000), &box) != Ok) return RectF();
    return box;
}

RectF MeasureTextByFamily(const Graphics* graphics, const WCHAR* text, const FontFamily* family, float size, INT style,
                          float layoutWidth) {
    Font font(family, size, style, UnitPixel);
    return MeasureText(graphics, text, &font, layoutWidth);
}

RectF MeasureTextByFont(const Graphics* graphics, const WCHAR* text, const WCHAR* familyName, float size, INT style,
                        float layoutWidth) {
    FontFamily family(familyName);
    return MeasureTextByFamily(graphics, text, &family, size, style, layoutWidth);
}

std::unique_ptr<Font> CreateFontFromName(const char* familyName, float size, INT style) {
    const std::u16string name = WideName(familyName);
    FontFamily family(name.c_str());
    // The name and the family end with this call, while the caller owns the font. The pointer is
    // not null even if the family was not found; only the font's status tells.
    return std::make_unique<Font>(&family, size, style, UnitPixel);
}

std::vector<CString> GetInstalledFontNames() {
    InstalledFontCollection installed;
    const INT count = installed.GetFamilyCount();
    std::vector<CString> names;
    // Besides ending early for an empty collection, this keeps a negative count out of the size
    // conversion below.
    if (count <= 0) return names;
    // GetFamilies fills objects that already exist, so one default family is made for each
    // expected entry. The loop runs to the number actually filled in, not to the count asked for.
    std::vector<FontFamily> families(static_cast<std::size_t>(count));
    INT found = 0;
    if (installed.GetFamilies(count, families.data(), &found) != Ok) return names;
    names.reserve(std::size_t(found));
    for (INT i = 0; i < found; ++i) {
        // GetFamilyName takes no buffer size and expects room for LF_FACESIZE characters, the
        // terminating zero included.
        WCHAR name[LF_FACESIZE];
        families[std::size_t(i)].GetFamilyName(name);
        // Narrow Windows-1252 names are the form that CreateFontFromName converts back.
        names.push_back(qm::Utf16ToCp1252(name));
    }
    return names;
}
