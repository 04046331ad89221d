#pragma once
// The family name a GDI+ font reports, as one string.
#include <string>

#include "platform/gdiplus/Gdiplus.h"

namespace qm::test {

inline std::u16string FamilyName(const Gdiplus::Font& font) {
    Gdiplus::FontFamily family;
    font.GetFamily(&family);
    WCHAR name[Gdiplus::LF_FACESIZE];
    family.GetFamilyName(name);
    return name;
}

}  // namespace qm::test
