#pragma once
// Conversion between the engine's Windows-1252 text and UTF-8/UTF-16 at the edges (file system,
// drawing, console). Every byte has a code point, so 1252 → Unicode → 1252 is exact; code points
// without a 1252 byte and malformed input become '?'.
#include <string>
#include <string_view>

#include "platform/mfc/CString.h"

namespace qm {

std::string Cp1252ToUtf8(std::string_view text);
CString Utf8ToCp1252(std::string_view text);
std::u16string Cp1252ToUtf16(std::string_view text);
CString Utf16ToCp1252(std::u16string_view text);

}  // namespace qm
