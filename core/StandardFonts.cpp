/*
 * Turns a style index into a GDI+ font. The index selects a row of a fixed table, which gives a
 * face, a fallback face and a style; the face is then looked up among the installed families and
 * the family is built from it or from the fallback. The list of installed names is read once, at
 * the first lookup, and serves later calls from memory.
 */
#include "core/StandardFonts.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdiplus/FontCollection.h"

namespace {

struct StandardFace {
    const char16_t* face;
    const char16_t* fallback;
    Gdiplus::INT style;
};

constexpr StandardFace kSegoeBold{u"Segoe UI", u"Arial", Gdiplus::FontStyleBold};
constexpr StandardFace kSegoe{u"Segoe UI", u"Arial", Gdiplus::FontStyleRegular};
constexpr StandardFace kArial{u"Arial", u"Arial", Gdiplus::FontStyleRegular};
constexpr StandardFace kSegoeBlack{u"Segoe UI Black", u"Arial", Gdiplus::FontStyleRegular};
constexpr StandardFace kConsolas{u"Consolas", u"Times New Roman", Gdiplus::FontStyleRegular};
constexpr StandardFace kArialBold{u"Arial", u"Arial", Gdiplus::FontStyleBold};

// Indices 0 to 25; above that, Arial.
constexpr StandardFace kFaces[] = {
    kSegoe,      kSegoeBold, kSegoeBold, kSegoeBold, kSegoe,      kSegoe,  kArial, kArial, kArial,
    kArial,      kArial,     kSegoe,     kSegoe,     kSegoe,      kSegoeBlack, kSegoeBlack, kSegoe, kSegoeBlack,
    kSegoe,      kArial,     kSegoe,     kSegoe,     kArial,      kConsolas, kArialBold, kSegoe,
};

// A face counts as found when the installed collection lists it; any other name would draw
// with the drawing layer's own default face instead of the fallback the style asks for.
bool IsListedFace(const WCHAR* face) {
    // Filled on the first call and kept until the program ends, so a font installed meanwhile is
    // not noticed.
    static const std::vector<std::u16string> listed = [] {
        Gdiplus::InstalledFontCollection installed;
        std::vector<Gdiplus::FontFamily> families(static_cast<std::size_t>(installed.GetFamilyCount()));
        Gdiplus::INT found = 0;
        installed.GetFamilies(static_cast<Gdiplus::INT>(families.size()), families.data(), &found);
        std::vector<std::u16string> names;
        // Only the families actually delivered are read, which may be fewer than the vector holds.
        for (Gdiplus::INT i = 0; i < found; ++i) {
            WCHAR name[Gdiplus::LF_FACESIZE];
            if (families[static_cast<std::size_t>(i)].GetFamilyName(name) == Gdiplus::Ok) names.emplace_back(name);
        }
        return names;
    }();
    // The comparison is exact, case included; a null face counts as not listed.
    return face && std::find(listed.begin(), listed.end(), face) != listed.end();
}

}  // namespace

Gdiplus::FontFamily CreateFontFamilyWithFallback(const WCHAR* face, const WCHAR* fallback) {
    // A null or empty fallback leaves nothing to switch to, so the face is used even when it is
    // not listed.
    if (IsListedFace(face) || !fallback || !*fallback) return Gdiplus::FontFamily(face);
    return Gdiplus::FontFamily(fallback);
}

std::unique_ptr<Gdiplus::Font> CreateStandardFont(int styleIndex, float size) {
    // Index 23 gives Consolas with Times New Roman behind it; -1 and 26 both give Arial.
    const bool known = styleIndex >= 0 && styleIndex < static_cast<int>(std::size(kFaces));
    const StandardFace& face = known ? kFaces[styleIndex] : kArial;
    const Gdiplus::FontFamily family = CreateFontFamilyWithFallback(face.face, face.fallback);
    return std::make_unique<Gdiplus::Font>(&family, size, face.style, Gdiplus::UnitPixel);
}
