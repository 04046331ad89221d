#include "core/ValueConversion.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "core/CPreferences.h"
#include "core/StringUtils.h"

namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsCSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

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

std::int32_t LeadingDecimalInteger(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    constexpr std::int64_t kCap = std::int64_t{INT32_MAX} + 1;
    std::int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > kCap) magnitude = kCap;
    }
    if (negative) return magnitude >= kCap ? INT32_MIN : static_cast<std::int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

float LeadingDecimalFloat(const char* text) {
    if (!text) return 0.0f;
    return static_cast<float>(strtod_l(text, nullptr, CLocale()));
}

std::int32_t FloatToLinkInt(float value) {
    const double nudged = value >= 0 ? static_cast<double>(value) + 0.00001 : static_cast<double>(value) - 0.00001;
    if (std::isnan(nudged)) return 0;
    if (nudged >= 2147483648.0) return INT32_MAX;
    if (nudged <= -2147483649.0) return INT32_MIN;
    return static_cast<std::int32_t>(nudged);
}

CString FormatFloatValue(float value) {
    return GetPreferences().m_displayExactFloats ? FormatString("%.8g", static_cast<double>(value))
                                                 : FormatString("%g", static_cast<double>(value));
}
