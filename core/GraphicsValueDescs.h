#pragma once
// The pen, font and string format as components store and copy them: plain values, each with its
// record and the drawing object made from it. The drawing objects a component hands a puller are
// made from these afresh; these are what outlives a pull.
#include <cstdint>
#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CArchive;
namespace Gdiplus {
class Font;
class Pen;
class StringFormat;
}  // namespace Gdiplus

struct PenDesc {
    float width = 0.2f;  // grid units
    Gdiplus::ARGB colour = 0xFF000000;
    std::int32_t dashStyle = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot

    // float width, uint32 colour, int32 dash style.
    void Load(CArchive& ar);
    void Save(CArchive& ar) const;
    // Width times the scale, world unit.
    std::unique_ptr<Gdiplus::Pen> CreateGdipPen(float scale) const;
};

struct FontDesc {
    CString family = "Arial";
    float size = 1.0f;  // grid units
    std::int32_t style = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out

    // The family as an archive string, float size, int32 style.
    void Load(CArchive& ar);
    void Save(CArchive& ar) const;
    // Size times the scale, pixel unit.
    std::unique_ptr<Gdiplus::Font> CreateGdipFont(float scale) const;
};

// Width divided by the scale, the colour of a solid pen (black for other fills) and the dash style
// of a pen; width 1.0, opaque black, solid for none.
PenDesc PenDescFromGdipPen(const Gdiplus::Pen* pen, float scale);

// The family ("Arial" when it cannot be read), size divided by the scale and style of a font;
// the default for none.
FontDesc FontDescFromGdipFont(const Gdiplus::Font* font, float scale);

struct StringFormatDesc {
    std::int32_t flags = 0;  // 1 right-to-left, 2 vertical, 4096 no wrap, others passed through
    std::int32_t alignment = 0;      // 0 near, 1 centre, 2 far
    std::int32_t lineAlignment = 0;  // the same scale

    // Three int32 in field order.
    void Load(CArchive& ar);
    void Save(CArchive& ar) const;
    // No format flags but these, neutral language.
    std::unique_ptr<Gdiplus::StringFormat> CreateGdipStringFormat() const;
};

StringFormatDesc StringFormatDescFromGdip(const Gdiplus::StringFormat& format);
