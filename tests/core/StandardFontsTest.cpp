/*
 * Checks which font a standard index yields and when a font family gives way to its fallback face.
 * Installed faces differ between machines, so expectations that name a face are worked out at run
 * time from the families GDI+ lists. A table pins down chosen indices, a sweep covers the style of
 * -3 to 39, and the last test calls the fallback helper directly.
 */
#include "core/StandardFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdiplus/FontCollection.h"
#include "support/FontFamilyName.h"

namespace {

using qm::test::FamilyName;

// The match is exact, case included; with no family installed the loop does not run and the answer
// is false.
bool Listed(const std::u16string& face) {
    Gdiplus::InstalledFontCollection installed;
    std::vector<Gdiplus::FontFamily> families(static_cast<std::size_t>(installed.GetFamilyCount()));
    Gdiplus::INT found = 0;
    installed.GetFamilies(Gdiplus::INT(families.size()), families.data(), &found);
    // GetFamilies reports how many entries it filled, so the loop stops there rather than at the
    // array's size.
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
        // Index 23 must give Consolas where it is listed and Times New Roman where it is not.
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

TEST(StandardFonts, EveryIndexHasTheStyleOfItsRowAndUnknownIndicesAreRegularArial) {
    for (int index = -3; index < 40; ++index) {
        // Rows 1 to 3 and 24 are bold; 0, 4 and an unknown index such as 30 are regular.
        const bool bold = (index >= 1 && index <= 3) || index == 24;
        const auto font = CreateStandardFont(index, 9);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetStyle(), bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular) << index;
        if (index < 0 || index > 25) {
            EXPECT_EQ(FamilyName(*font), u"Arial") << index;
        }
    }
}

TEST(StandardFonts, AFamilyFallsBackOnlyWhenTheFaceIsNotListed) {
    struct Case {
        const WCHAR* face;
        const WCHAR* fallback;
        std::u16string expected;
    };
    // The table keeps a bare pointer into this string, so it has to outlive the cases.
    const std::u16string listedFace = u"DejaVu Sans";
    const Case cases[] = {
        {u"Consolas", u"Times New Roman", Listed(u"Consolas") ? u"Consolas" : u"Times New Roman"},
        {u"No Such Face", u"Arial", u"Arial"},
        {listedFace.c_str(), u"Arial", Listed(listedFace) ? listedFace : u"Arial"},
        // Without a fallback the face's family stays, drawn with the default face.
        {u"No Such Face", nullptr, u"No Such Face"},
        {u"No Such Face", u"", u"No Such Face"},
    };
    for (const Case& c : cases) {
        const Gdiplus::FontFamily family = CreateFontFamilyWithFallback(c.face, c.fallback);
        WCHAR name[Gdiplus::LF_FACESIZE];
        family.GetFamilyName(name);
        EXPECT_EQ(std::u16string(name), c.expected);
        // Even a family that kept the name of a face that is not installed must give a font with
        // status Ok.
        const Gdiplus::Font font(&family, 10, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        EXPECT_EQ(font.GetLastStatus(), Gdiplus::Ok) << "a font of it draws";
    }
}

}  // namespace
