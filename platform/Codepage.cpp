#include "platform/Codepage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace qm {
namespace {

// 0x80–0x9F of Windows-1252; the five bytes the code page leaves undefined keep their C1 code
// points, as Windows converts them, so every byte survives a round trip.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char16_t ToUnicode(unsigned byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
}

constexpr std::array<char16_t, 256> kToUnicode = [] {
    std::array<char16_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = ToUnicode(b);
    return table;
}();

// Code points below 0x100 map directly; the rest of the code page is this short sorted list.
constexpr std::array<char, 256> kFromLatin1 = [] {
    std::array<char, 256> table{};
    table.fill('?');
    for (unsigned b = 0; b < 256; ++b)
        if (kToUnicode[b] < 0x100) table[kToUnicode[b]] = static_cast<char>(b);
    return table;
}();

struct WideMapping {
    char16_t codePoint;
    char byte;
};

constexpr std::size_t kWideCount = [] {
    std::size_t n = 0;
    for (char16_t cp : kToUnicode) n += cp >= 0x100;
    return n;
}();

constexpr std::array<WideMapping, kWideCount> kFromWide = [] {
    std::array<WideMapping, kWideCount> table{};
    std::size_t n = 0;
    for (unsigned b = 0; b < 256; ++b)
        if (kToUnicode[b] >= 0x100) table[n++] = {kToUnicode[b], static_cast<char>(b)};
    std::sort(table.begin(), table.end(),
              [](const WideMapping& a, const WideMapping& b) { return a.codePoint < b.codePoint; });
    return table;
}();

struct Utf8Form {
    char bytes[3];
    std::uint8_t length;
};

constexpr std::array<Utf8Form, 256> kToUtf8 = [] {
    std::array<Utf8Form, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned cp = kToUnicode[b];
        Utf8Form& f = table[b];
        if (cp < 0x80) {
            f = {{static_cast<char>(cp), 0, 0}, 1};
        } else if (cp < 0x800) {
            f = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
        } else {
            f = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (cp & 0x3F))},
                 3};
        }
    }
    return table;
}();

char FromCodePoint(char32_t cp) noexcept {
    if (cp < 0x100) return kFromLatin1[cp];
    const auto it = std::lower_bound(kFromWide.begin(), kFromWide.end(), cp,
                                     [](const WideMapping& m, char32_t v) { return m.codePoint < v; });
    return it != kFromWide.end() && it->codePoint == cp ? it->byte : '?';
}

int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long for CString");
    return static_cast<int>(size);
}

// Fills a CString of at most maxLength characters through `fill`, which returns the length used.
template <typename Fill>
CString BuildCString(std::size_t maxLength, Fill fill) {
    CString out;
    if (maxLength == 0) return out;
    char* buffer = out.GetBuffer(CheckedLength(maxLength));
    out.ReleaseBuffer(static_cast<int>(fill(buffer)));
    return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::size_t length = 0;
    for (unsigned char c : text) length += kToUtf8[c].length;
    std::string out(length, '\0');
    char* p = out.data();
    for (unsigned char c : text) {
        const Utf8Form& f = kToUtf8[c];
        for (int i = 0; i < f.length; ++i) *p++ = f.bytes[i];
    }
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = kToUnicode[static_cast<unsigned char>(text[i])];
    return out;
}

// Malformed input is replaced per maximal subpart (the longest prefix of a valid sequence), as the
// Unicode standard recommends, so a truncated sequence costs one '?' and never eats the next byte.
CString Utf8ToCp1252(std::string_view text) {
    return BuildCString(text.size(), [text](char* out) {
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        std::size_t i = 0;
        char* p = out;
        while (i < n) {
            const unsigned b0 = s[i];
            if (b0 < 0x80) {
                *p++ = static_cast<char>(b0);
                ++i;
                continue;
            }
            int trail;
            unsigned low = 0x80, high = 0xBF;  // allowed range of the first trail byte
            char32_t cp;
            if (b0 >= 0xC2 && b0 <= 0xDF) {
                trail = 1;
                cp = b0 & 0x1F;
            } else if (b0 >= 0xE0 && b0 <= 0xEF) {
                trail = 2;
                cp = b0 & 0x0F;
                if (b0 == 0xE0) low = 0xA0;   // overlong
                if (b0 == 0xED) high = 0x9F;  // surrogates
            } else if (b0 >= 0xF0 && b0 <= 0xF4) {
                trail = 3;
                cp = b0 & 0x07;
                if (b0 == 0xF0) low = 0x90;   // overlong
                if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
            } else {
                *p++ = '?';
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            bool complete = true;
            for (int k = 0; k < trail; ++k, ++j, low = 0x80, high = 0xBF) {
                if (j >= n || s[j] < low || s[j] > high) {
                    complete = false;
                    break;
                }
                cp = (cp << 6) | (s[j] & 0x3F);
            }
            *p++ = complete ? FromCodePoint(cp) : '?';
            i = j;
        }
        return p - out;
    });
}

CString Utf16ToCp1252(std::u16string_view text) {
    return BuildCString(text.size(), [text](char* out) {
        char* p = out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t u = text[i];
            if (u < 0xD800 || u > 0xDFFF) {
                *p++ = FromCodePoint(u);
                continue;
            }
            // Every code point outside the basic plane lacks a 1252 byte: a pair is one '?'.
            if (u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
            *p++ = '?';
        }
        return p - out;
    });
}

}  // namespace qm
