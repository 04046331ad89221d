/*
 * Converts pens, fonts and string formats between plain stored values and drawing objects, and
 * reads and writes the values in an archive. Each Load takes the fields in the order and types its
 * Save wrote them, with no version or length in between, so changing either breaks stored data.
 * Sizes are multiplied by the scale on the way out and divided by it on the way back.
 */
#include "core/GraphicsValueDescs.h"

#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

void PenDesc::Load(CArchive& ar) { ar >> width >> colour >> dashStyle; }
void PenDesc::Save(CArchive& ar) const { ar << width << colour << dashStyle; }

// A width of 0.2 at scale 10 gives a pen 2 units wide.
std::unique_ptr<Gdiplus::Pen> PenDesc::CreateGdipPen(float scale) const {
    auto pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(colour), width * scale, Gdiplus::UnitWorld);
    pen->SetDashStyle(static_cast<Gdiplus::DashStyle>(dashStyle));
    return pen;
}

PenDesc PenDescFromGdipPen(const Gdiplus::Pen* pen, float scale) {
    // Width 1.0 here, not the 0.2 of a default PenDesc.
    PenDesc desc{1.0f, 0xFF000000, 0};
    if (!pen) return desc;
    // A scale of 0 cannot be divided by, so the width is then taken as it is.
    desc.width = scale != 0 ? pen->GetWidth() / scale : pen->GetWidth();
    Gdiplus::Color colour;
    // Only a solid pen has a single colour to read; otherwise the black set above stays.
    if (pen->GetPenType() == Gdiplus::PenTypeSolidColor && pen->GetColor(&colour) == Gdiplus::Ok)
        desc.colour = colour.GetValue();
    desc.dashStyle = static_cast<std::int32_t>(pen->GetDashStyle());
    return desc;
}

void FontDesc::Load(CArchive& ar) { ar >> family >> size >> style; }
void FontDesc::Save(CArchive& ar) const { ar << family << size << style; }

std::unique_ptr<Gdiplus::Font> FontDesc::CreateGdipFont(float scale) const {
    return CreateFontFromName(family.GetString(), size * scale, style);
}

FontDesc FontDescFromGdipFont(const Gdiplus::Font* font, float scale) {
    FontDesc desc;
    if (!font) return desc;
    Gdiplus::FontFamily family;
    WCHAR name[Gdiplus::LF_FACESIZE] = {};
    // Each step needs the one before it; a failure or an empty name leaves the default family. The
    // name is converted because the description stores it in code page 1252, not UTF-16.
    if (font->GetFamily(&family) == Gdiplus::Ok && family.GetFamilyName(name) == Gdiplus::Ok && name[0])
        desc.family = qm::Utf16ToCp1252(name);
    desc.size = scale != 0 ? font->GetSize() / scale : font->GetSize();
    desc.style = font->GetStyle();
    return desc;
}

void StringFormatDesc::Load(CArchive& ar) { ar >> flags >> alignment >> lineAlignment; }
void StringFormatDesc::Save(CArchive& ar) const { ar << flags << alignment << lineAlignment; }

std::unique_ptr<Gdiplus::StringFormat> StringFormatDesc::CreateGdipStringFormat() const {
    // Starts without flags, so the stored ones are the whole set; the casts pass the stored
    // numbers on unchecked.
    auto format = std::make_unique<Gdiplus::StringFormat>(0, Gdiplus::LANG_NEUTRAL);
    format->SetFormatFlags(flags);
    format->SetAlignment(static_cast<Gdiplus::StringAlignment>(alignment));
    format->SetLineAlignment(static_cast<Gdiplus::StringAlignment>(lineAlignment));
    return format;
}

StringFormatDesc StringFormatDescFromGdip(const Gdiplus::StringFormat& format) {
    return StringFormatDesc{format.GetFormatFlags(), static_cast<std::int32_t>(format.GetAlignment()),
                            static_cast<std::int32_t>(format.GetLineAlignment())};
}
