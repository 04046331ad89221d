/*
 * Answers which font families exist. One fontconfig query gives the installed UTF-8 names, and
 * ListedFamilyNames turns them into the UTF-16 list that the collection reports, adding the
 * Windows aliases whose target is installed. Both lists are built on first use and kept in
 * function-local statics, so fonts installed later do not appear in a running process.
 */
#include "platform/gdiplus/FontCollection.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <algorithm>
#include <set>

namespace Gdiplus {
namespace detail {
namespace {

struct Alias {
    std::u16string_view windowsName;
    const char* installed;
};

constexpr Alias kAliases[] = {
    {u"Arial", "Liberation Sans"},
    {u"Courier New", "Liberation Mono"},
    {u"Times New Roman", "Liberation Serif"},
    // The dialogs' headings: a sans face of Tahoma's widths, not whatever fontconfig defaults to.
    {u"Tahoma", "Liberation Sans"},
};

}  // namespace

// The match is exact, case included, and does not check that the target is installed; FontFamily
// does that afterwards.
const char* InstalledFamilyForWindowsName(std::u16string_view name) {
    for (const Alias& a : kAliases)
        if (a.windowsName == name) return a.installed;
    return nullptr;
}

// The binary search relies on InstalledFamilies being sorted by the same string comparison.
bool IsInstalledFamily(const std::string& family) {
    const auto& families = InstalledFamilies();
    return std::binary_search(families.begin(), families.end(), family);
}

const std::vector<std::string>& InstalledFamilies() {
    static const std::vector<std::string> families = [] {
        // The set sorts the names and merges the repeats that come from a family's several faces.
        std::set<std::string> names;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* family = nullptr;
                // One font can carry several family names, so k runs until there is no match. The
                // strings belong to the pattern and must be copied before the set is destroyed.
                for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k)
                    names.insert(reinterpret_cast<const char*>(family));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return std::vector<std::string>(names.begin(), names.end());
    }();
    return families;
}

const std::vector<std::u16string>& ListedFamilyNames() {
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> out;
        for (const std::string& f : InstalledFamilies()) {
            gunichar2* u = g_utf8_to_utf16(f.c_str(), -1, nullptr, nullptr, nullptr);
            if (u) out.emplace_back(reinterpret_cast<const char16_t*>(u));
            g_free(u);
        }
        for (const Alias& a : kAliases)
            if (IsInstalledFamily(a.installed) &&
                std::find(out.begin(), out.end(), a.windowsName) == out.end())
                out.emplace_back(a.windowsName);
        // Needed again: the aliases were appended at the end, and UTF-8 and UTF-16 order can
        // differ.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return names;
}

}  // namespace detail

INT FontCollection::GetFamilyCount() const { return INT(detail::ListedFamilyNames().size()); }

Status FontCollection::GetFamilies(INT numSought, FontFamily* gpfamilies, INT* numFound) const {
    if (!gpfamilies || !numFound || numSought < 0) return SetStatus(InvalidParameter);
    const auto& names = detail::ListedFamilyNames();
    // numFound receives the number written, not the total: asking for 10 of 40 gives 10.
    INT n = std::min<INT>(numSought, INT(names.size()));
    for (INT i = 0; i < n; ++i) gpfamilies[i] = FontFamily(names[i].c_str());
    *numFound = n;
    return Ok;
}

}  // namespace Gdiplus
