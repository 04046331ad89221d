#pragma once
// A font family by name. The Windows names map onto the installed fonts: "Arial" → Liberation
// Sans, "Courier New" → Liberation Mono, "Times New Roman" → Liberation Serif; an installed family
// is itself; any other name draws with DejaVu Sans. The family keeps the name it was made with,
// so names read back (and stored) stay the system's.
#include <string>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/StatusHolder.h"

namespace Gdiplus {

class FontCollection;

constexpr int LF_FACESIZE = 32;

class FontFamily : public StatusHolder {
public:
    FontFamily();
    explicit FontFamily(const WCHAR* name, const FontCollection* fontCollection = nullptr);
    FontFamily(const FontFamily& other) = default;
    FontFamily& operator=(const FontFamily& other) = default;

    FontFamily* Clone() const { return new FontFamily(*this); }
    // Copies at most LF_FACESIZE - 1 characters and a terminating zero.
    Status GetFamilyName(WCHAR name[LF_FACESIZE], LANGID language = LANG_NEUTRAL) const;
    BOOL IsAvailable() const { return m_resolved.empty() ? FALSE : TRUE; }
    BOOL IsStyleAvailable(INT style) const;

    // For the layer's own use: the installed family this one draws with (UTF-8).
    const std::string& ResolvedFamily() const { return m_resolved; }
    const std::u16string& Name() const { return m_name; }

private:
    std::u16string m_name;
    std::string m_resolved;
};

}  // namespace Gdiplus
