#pragma once
// How a value of one connector type reads as another across a link, and how connector values are
// shown as text. Parsing and formatting use the C locale whatever the process locale is.
#include <cstddef>
#include <cstdint>

#include "platform/StringUtils.h"
#include "platform/mfc/CString.h"

// The whole text, upper-cased, is "TRUE", "YES", "T", "Y" or "ON"; no trimming.
bool IsTruthWord(const CString& text);

// Truncates toward zero after moving 0.00001 away from zero, so that 2.999995 reads as 3. Values
// beyond the 32-bit range saturate and NaN gives 0.
std::int32_t FloatToLinkInt(float value);

// "%g", or "%.8g" while the preference "Display exact floats" is on.
CString FormatFloatValue(float value);

// An element count as a 32-bit number.
inline std::int32_t CountAsInt(std::size_t count) {
    return count > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(count);
}
