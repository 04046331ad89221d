/*
 * Resolves a requested family name in steps: the Windows alias, then an installed family of that
 * name, then the fallback. The requested name stays in m_name for reading back, while an empty
 * m_resolved marks a family that is not available.
 */
#include "platform/gdiplus/FontFamily.h"

#include <algorithm>
#include <string_view>

#include <glib.h>

#include "platform/gdiplus/FontCollection.h"

namespace Gdiplus {
namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

}  // namespace

FontFamily::FontFamily() { SetStatus(InvalidParameter); }

FontFamily::FontFamily(const WCHAR* name, const FontCollection*) {
    if (!name || !*name) {
        SetStatus(FontFamilyNotFound);
        return;
    }
    m_name = name;
    if (const char* installed = detail::InstalledFamilyForWindowsName(m_name)) m_resolved = installed;
    if (m_resolved.empty()) {
        gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(name), -1, nullptr, nullptr, nullptr);
        if (utf8 && detail::IsInstalledFamily(utf8)) m_resolved = utf8;
        g_free(utf8);
    }
    // An alias whose target is not installed also ends here, so every non-empty name gets a
    // resolved family.
    if (m_resolved.empty() || !detail::IsInstalledFamily(m_resolved)) m_resolved = kFallbackFamily;
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], LANGID) const {
    if (!name) return SetStatus(InvalidParameter);
    // A 40-unit name is cut to 31, with the zero at index 31.
    std::size_t n = std::min<std::size_t>(m_name.size(), LF_FACESIZE - 1);
    std::copy_n(m_name.begin(), n, name);
    name[n] = 0;
    return m_resolved.empty() ? SetStatus(FontFamilyNotFound) : Ok;
}

BOOL FontFamily::IsStyleAvailable(INT) const { return IsAvailable(); }

}  // namespace Gdiplus
