#pragma once
// The font families that can be asked for by name: the installed families and the Windows names
// that map onto them ("Arial", "Courier New", "Times New Roman"), sorted by name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdiplus/FontFamily.h"

namespace Gdiplus {

class FontCollection : public StatusHolder {
public:
    virtual ~FontCollection() = default;
    INT GetFamilyCount() const;
    Status GetFamilies(INT numSought, FontFamily* gpfamilies, INT* numFound) const;

protected:
    FontCollection() = default;
};

class InstalledFontCollection : public FontCollection {
public:
    InstalledFontCollection() = default;
};

namespace detail {
// The installed families as fontconfig names them (UTF-8), sorted, each once.
const std::vector<std::string>& InstalledFamilies();
// The installed family a Windows family name stands for, or null for other names.
const char* InstalledFamilyForWindowsName(std::u16string_view name);
bool IsInstalledFamily(const std::string& family);
// The family names the collection lists (UTF-16).
const std::vector<std::u16string>& ListedFamilyNames();
}  // namespace detail

}  // namespace Gdiplus
