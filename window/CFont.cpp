/*
 * Turns a LogicalFont description into a GDI+ font and holds one such description per CFont.
 * CreateFont fills the description, GetSafeHandle hands out its address as the handle, and
 * MakeGdiplusFont builds the drawable font from it. No system font object exists behind a handle.
 */
#include "window/CFont.h"

#include <cmath>

#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {
constexpr float kDefaultCellHeight = 16.0f;
}

std::unique_ptr<Gdiplus::Font> MakeGdiplusFont(const LogicalFont& font) {
    int style = Gdiplus::FontStyleRegular;
    if (font.weight >= 600) style |= Gdiplus::FontStyleBold;
    if (font.italic) style |= Gdiplus::FontStyleItalic;
    if (font.underline) style |= Gdiplus::FontStyleUnderline;
    if (font.strikeOut) style |= Gdiplus::FontStyleStrikeout;
    const std::u16string face = qm::Cp1252ToUtf16(std::string_view(font.face.GetString(), std::size_t(font.face.GetLength())));
    const WCHAR* name = face.c_str();
    if (font.height < 0) return std::make_unique<Gdiplus::Font>(name, float(-font.height), style, Gdiplus::UnitPixel);
    const float cell = font.height > 0 ? float(font.height) : kDefaultCellHeight;
    auto probe = std::make_unique<Gdiplus::Font>(name, cell, style, Gdiplus::UnitPixel);
    // Line spacing grows in proportion to the em size, so one probe is enough to scale it. With a
    // cell of 20 and a probe spacing of 25, the em becomes 20 * 20 / 25 = 16.
    const float spacing = probe->GetHeight(96.0f);
    // A spacing of zero, below zero or NaN cannot be divided by, so the probe itself is the
    // answer.
    if (!(spacing > 0) || !std::isfinite(spacing)) return probe;
    return std::make_unique<Gdiplus::Font>(name, cell * cell / spacing, style, Gdiplus::UnitPixel);
}

BOOL CFont::CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE underline, BYTE strikeOut, BYTE, BYTE, BYTE,
                       BYTE, BYTE, LPCSTR faceName) {
    // A second call needs DeleteObject first.
    if (m_created) return FALSE;
    m_font = LogicalFont{faceName ? faceName : "", height, weight <= 0 ? FW_NORMAL : weight, italic != 0, underline != 0,
                         strikeOut != 0};
    m_created = true;
    return TRUE;
}

BOOL CFont::DeleteObject() {
    if (!m_created) return FALSE;
    m_created = false;
    m_font = LogicalFont{};
    return TRUE;
}

// The handle points into this object, so it must not be used after the CFont is gone.
HFONT CFont::GetSafeHandle() const { return m_created ? reinterpret_cast<HFONT>(const_cast<LogicalFont*>(&m_font)) : nullptr; }
