/*
 * Converts connector values between text, float and 32-bit integer without keeping state; only the
 * float formatter looks beyond its argument, at a preference read on each call.
 */
#include "core/ValueConversion.h"

#include <cmath>
#include <cstdlib>

#include "core/CPreferences.h"
#include "platform/StringUtils.h"

namespace {

char AsciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

bool IsTruthWord(const CString& text) {
    static constexpr const char* kWords[] = {"TRUE", "YES", "T", "Y", "ON"};
    const std::string_view view = text.View();
    for (const char* word : kWords) {
        const std::string_view candidate(word);
        if (view.size() != candidate.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < view.size(); ++i) same = AsciiUpper(view[i]) == candidate[i];
        if (same) return true;
    }
    return false;
}

std::int32_t FloatToLinkInt(float value) {
    // Widened to double first: at 1000 neighbouring floats lie about 0.00006 apart, so the nudge
    // would be lost in float.
    const double nudged = value >= 0 ? static_cast<double>(value) + 0.00001 : static_cast<double>(value) - 0.00001;
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(nudged)) return 0;
    if (nudged >= 2147483648.0) return INT32_MAX;
    // -2147483648 nudges to -2147483648.00001, which the cast still truncates into range.
    if (nudged <= -2147483649.0) return INT32_MIN;
    return static_cast<std::int32_t>(nudged);
}

CString FormatFloatValue(float value) {
    return GetPreferences().m_displayExactFloats ? FormatString("%.8g", static_cast<double>(value))
                                                 : FormatString("%g", static_cast<double>(value));
}
