#include "core/StandardFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdiplus/FontCollection.h"
#include "support/FontFamilyName.h"

namespace {

using qm::test::FamilyName;

bool Listed(const std::u16string& face) {
    Gdiplus::InstalledFontCollection installed;
    std::vector<Gdiplus::FontFamily> families(static_cast<std::size_t>(installed.GetFamilyCount()));
    Gdiplus::INT found = 0;
    installed.GetFamilies(Gdiplus::INT(families.size()), families.data(), &found);
    for (Gdiplus::INT i = 0; i < found; ++i) {
        WCHAR name[Gdiplus::LF_FACESIZE];
        families[std::size_t(i)].GetFamilyName(name);
        if (face == name) return true;
    }
    return false;
}

TEST(StandardFonts, StyleIndexChoosesFaceStyleAndPixelSize) {
    struct Case {
        int index;
        std::u16string face, fallback;
        Gdiplus::INT style;
    };
    const Case cases[] = {
        {1, u"Segoe UI", u"Arial", Gdiplus::FontStyleBold},      {8, u"Arial", u"Arial", Gdiplus::FontStyleRegular},
        {17, u"Segoe UI Black", u"Arial", Gdiplus::FontStyleRegular},
        {23, u"Consolas", u"Times New Roman", Gdiplus::FontStyleRegular},
        {24, u"Arial", u"Arial", Gdiplus::FontStyleBold},         {25, u"Segoe UI", u"Arial", Gdiplus::FontStyleRegular},
        {30, u"Arial", u"Arial", Gdiplus::FontStyleRegular},
    };
    for (const Case& c : cases) {
        const auto font = CreateStandardFont(c.index, 11);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(FamilyName(*font), Listed(c.face) ? c.face : c.fallback) << c.index;
        EXPECT_EQ(font->GetStyle(), c.style) << c.index;
        EXPECT_FLOAT_EQ(font->GetSize(), 11) << c.index;
        EXPECT_EQ(font->GetUnit(), Gdiplus::UnitPixel) << c.index;
    }
    // Without the face installed, the fallback face is used.
    if (!Listed(u"Consolas")) {
        EXPECT_EQ(FamilyName(*CreateStandardFont(23, 10)), u"Times New Roman");
    }
}

}  // namespace
