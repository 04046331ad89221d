/*
 * Trims, splits, joins and escapes strings, and converts class ids and numbers from text. Most
 * functions scan a view of the string's bytes and build a CString only for the result. White
 * space, hex digits and letter case are tested by hand, and floating-point numbers are read with a
 * fixed "C" locale, so the process's locale does not change what is accepted. That locale object
 * is the only state kept between calls.
 */
#include "platform/StringUtils.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

#include "platform/mfc/CStringArray.h"

namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The result points into the caller's text and lives no longer than it. Blank text gives an empty
// view, as begin then meets end.
std::string_view TrimmedView(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsCSpace(text[begin])) ++begin;
    while (end > begin && IsCSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Reads digits hex digits at text[pos]; false on any non-digit.
bool ParseHex(std::string_view text, std::size_t pos, int digits, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        // The index is not checked here: the caller must make sure that pos + digits lies within
        // the text, as ParseClsid does with its length test. Up to eight digits fit the value.
        int v = HexDigitValue(text[pos + static_cast<std::size_t>(i)]);
        if (v < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
}

// Writes the fields as it goes, so a bad digit late in the text leaves the earlier fields set;
// StringToClsid clears them.
bool ParseClsid(std::string_view text, GUID& clsid) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != '{' || text[37] != '}') return false;
    if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return false;
    std::uint32_t v = 0;
    if (!ParseHex(text, 1, 8, v)) return false;
    clsid.Data1 = v;
    if (!ParseHex(text, 10, 4, v)) return false;
    clsid.Data2 = static_cast<std::uint16_t>(v);
    if (!ParseHex(text, 15, 4, v)) return false;
    clsid.Data3 = static_cast<std::uint16_t>(v);
    // Where the two digits of each Data4 byte start; the step from 22 to 25 passes over the dash
    // at 24.
    static constexpr std::size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ParseHex(text, kBytePos[i], 2, v)) return false;
        clsid.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return true;
}

// The character an escape letter stands for, or 0 when the backslash escapes nothing.
char UnescapedChar(char letter) {
    switch (letter) {
    case '\\': return '\\';
    case 't': return '\t';
    case 'r': return '\r';
    case 'n': return '\n';
    default: return 0;
    }
}

}  // namespace

// The range '\t' to '\r' is codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool IsCSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

CString FormatString(const char* format, ...) {
    CString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

CString ResourceString(UINT id) {
    CString text;
    if (id != 0) text.LoadString(id);
    return text;
}

CString AddTrailingPathSeparator(const CString& path) {
    if (path.IsEmpty()) return path;
    char last = path[path.GetLength() - 1];
    if (last == '\\' || last == '/') return path;
    // A path written with '/' gets a '\' too; ToNativePath turns both into '/'.
    return path + '\\';
}

bool StringToClsid(const CString& text, GUID& clsid) {
    if (ParseClsid(text.View(), clsid)) return true;
    clsid = GUID{};
    return false;
}

CString ClsidToString(const GUID& clsid) {
    const std::uint8_t* b = clsid.Data4;
    return FormatString("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", clsid.Data1, clsid.Data2, clsid.Data3,
                        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

CString SplitFirstToken(CString& source, char separator) {
    int at = source.Find(separator);
    if (at < 0) {
        CString token = source;
        source.Empty();
        return token;
    }
    // The token is cut out before source is overwritten. "a;b;c" returns "a" and leaves "b;c";
    // "a;" leaves an empty source just as "a" does, so a caller cannot tell the two apart
    // afterwards.
    CString token = source.Left(at);
    source = source.Mid(at + 1);
    return token;
}

void SplitAtFirst(const CString& text, char separator, CString& before, CString& after) {
    int at = text.Find(separator);
    if (at < 0) {
        before = text;
        after.Empty();
        return;
    }
    // before must not be the same object as text, because after is still cut from text once before
    // has been written.
    before = text.Left(at);
    after = text.Mid(at + 1);
}

void SplitString(const CString& text, std::vector<CString>& list, const CString& separator, bool trimFirst,
                 bool lineEnds) {
    CString copy = text;
    // With ";" the text "a;\r\nb\r\n" becomes "a;b\r\n" and then "a;b;", which gives "a", "b" and
    // an empty token; trimFirst avoids that last one. When the separator is CR LF itself there is
    // nothing to replace.
    if (lineEnds && separator != "\r\n") {
        // Before line ends become separators, so that a last line end gives no empty token.
        if (trimFirst) copy.TrimRight();
        // A line that already ends in the separator must not gain an empty token.
        copy.Replace(separator + "\r\n", separator);
        copy.Replace("\r\n", separator);
    }
    // The views point into copy, which must not change from here on. This trim also takes
    // separators that are white space off both ends: with a tab as separator, "\ta\t" gives only
    // "a".
    const std::string_view all = TrimmedView(copy.View());
    if (all.empty()) return;
    // An empty separator would match everywhere and never advance.
    if (separator.IsEmpty()) {
        list.emplace_back(all.data(), static_cast<int>(all.size()));
        return;
    }
    const std::string_view between = separator.View();
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find(between, start);
        const bool last = end == std::string_view::npos;
        const std::string_view token = TrimmedView(all.substr(start, last ? std::string_view::npos : end - start));
        list.emplace_back(token.data(), static_cast<int>(token.size()));
        if (last) return;
        // After a separator at the very end, start equals the length; the next find fails and the
        // empty remainder becomes the last token.
        start = end + between.size();
    }
}

void JoinStrings(const std::vector<CString>& list, CString& text, const CString& separator, bool skipEmpty) {
    bool first = true;
    for (const CString& item : list) {
        if (skipEmpty && item.IsEmpty()) continue;
        if (!first) text += separator;
        text += item;
        // Set by an appended item, not by position, so skipped items leave no doubled separator:
        // "a", "", "b" gives "a,b" with skipEmpty and "a,,b" without.
        first = false;
    }
}

void RemoveCharacters(CString& text, const CString& set) {
    for (char ch : set.View()) text.Remove(ch);
}

bool StartsWith(const CString& text, const CString& prefix) {
    return !prefix.IsEmpty() && text.View().starts_with(prefix.View());
}

bool StartsWithNoCase(const CString& text, const CString& prefix) {
    std::string_view t = text.View(), p = prefix.View();
    // The length test keeps t[i] in range in the loop below.
    if (p.empty() || t.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (AsciiLower(t[i]) != AsciiLower(p[i])) return false;
    return true;
}

bool EscapeControlChars(CString& text) {
    // Backslashes first, so the ones the other replacements add are not doubled.
    int count = text.Replace("\\", "\\\\");
    count += text.Replace("\t", "\\t");
    count += text.Replace("\r", "\\r");
    count += text.Replace("\n", "\\n");
    return count > 0;
}

bool UnescapeControlChars(CString& text) {
    // One pass from the left, so an escaped backslash followed by t, r or n reads back as
    // a backslash and the letter.
    std::string_view in = text.View();
    if (in.find('\\') == std::string_view::npos) return false;
    std::string out;
    out.reserve(in.size());
    bool changed = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A backslash at the very end has no letter after it and is copied as it is.
        char unescaped = (in[i] == '\\' && i + 1 < in.size()) ? UnescapedChar(in[i + 1]) : 0;
        if (unescaped) {
            out += unescaped;
            ++i;
            changed = true;
        } else {
            out += in[i];
        }
    }
    // in is a view of text, so text may be replaced only after the loop has read it all.
    if (changed) text = CString(std::string_view(out));
    return changed;
}

void AppendToStringArray(const std::vector<CString>& list, CStringArray& array) {
    for (const CString& item : list) array.Add(item);
}

std::int32_t LeadingDecimalInteger(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // 2147483648, one above INT32_MAX, is the magnitude of INT32_MIN, so the negative limit can be
    // held before the sign is applied.
    constexpr std::int64_t kCap = std::int64_t{INT32_MAX} + 1;
    std::int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Clamping at every digit keeps the 64-bit product from overflowing, however many digits
        // follow.
        if (magnitude > kCap) magnitude = kCap;
    }
    // "-2147483648" and anything lower give INT32_MIN, while "2147483648" without the sign gives
    // 2147483647.
    if (negative) return magnitude >= kCap ? INT32_MIN : static_cast<std::int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

float LeadingDecimalFloat(const char* text) { return static_cast<float>(LeadingDecimalDouble(text)); }

// The fixed locale keeps '.' as the decimal point; under one that uses a comma, "1.5" would read
// as 1.
double LeadingDecimalDouble(const char* text) { return text ? strtod_l(text, nullptr, CLocale()) : 0.0; }
