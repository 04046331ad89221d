/*
 * Writes numbers as short text and reads such text back. Formatting looks at the bits first:
 * negative zero and non-finite values go out as a hex pattern, the rest as decimal text. Each
 * parser tries the two words, then the hex pattern, then a decimal reader, and the first that fits
 * decides. The helpers hold no state, and numbers too large for the target are clamped or become
 * infinity instead of failing.
 */
#include "asm/ValueText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A 64-bit value needs at most 16 digits after the "0x", so the buffer of 24 cannot run out.
// Leading zeros are not written.
std::string HexPattern(std::uint64_t bits) {
    char buffer[24] = "0x";
    const std::to_chars_result end = std::to_chars(buffer + 2, buffer + sizeof(buffer), bits, 16);
    return std::string(buffer, end.ptr);
}

// "%g" with six significant digits; a fixed-notation text loses its trailing zeros and point.
std::string General(double value) {
    // Rounding to six digits loses precision: 1234567 becomes "1.23457e+06", which reads back as
    // 1234570.
    char buffer[40];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    std::string text(buffer, end.ptr);
    if (text.find('e') == std::string::npos && text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

bool IsHexPattern(std::string_view text) { return text.size() >= 3 && text[1] == 'x'; }

// The digits after the first two characters; all bits set when the number is wider than bits.
std::uint64_t ReadPattern(std::string_view text, int bits) {
    // Dropping two characters relies on IsHexPattern having found at least three. The prefix has
    // to go because from_chars does not accept "0x" in base 16.
    text = SkipBlanks(text.substr(2));
    std::uint64_t value = 0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Shifting a 64-bit one by 64 is undefined, so the full width gets its own case. For 32 bits
    // the limit is 0xffffffff, and "0x1ffffffff" is cut to that.
    const std::uint64_t all = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    // On overflow from_chars leaves value at 0, so the error code must be tested as well as the
    // size.
    if (result.ec == std::errc::result_out_of_range || value > all) return all;
    return value;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Sign, digits, point, digits, exponent; "inf", "nan" and hex floats are no decimal numbers.
double ReadDecimalReal(std::string_view text) {
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would accept "inf" and "nan" and a second minus sign, so a digit, or a point
    // followed by a digit, is required first. "-.5" passes, "--5" gives 0.
    const bool startsNumber =
        !text.empty() && (IsDigit(text.front()) || (text.front() == '.' && text.size() > 1 && IsDigit(text[1])));
    if (!startsNumber) return 0.0;
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed | std::chars_format::scientific);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the double range: an exponent that is negative underflows to zero.
        const std::string_view read(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
        // The error code is the same for too large and too small, so the exponent's sign tells
        // them apart: "1e400" becomes infinity, "1e-400" zero.
        const std::size_t e = read.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < read.size() && read[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

std::int32_t ReadDecimalInt(std::string_view text) {
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Accumulated as a magnitude that stops growing past the int32 range.
    std::int64_t magnitude = 0;
    for (char ch : text) {
        if (!IsDigit(ch)) break;
        // Once past 2^32 further digits are ignored, which keeps the 64-bit magnitude from
        // overflowing. The value is already beyond both int32 limits by then, so the clamp below
        // gives the right end: "-5000000000" yields -2147483648.
        if (magnitude <= std::int64_t{1} << 32) magnitude = magnitude * 10 + (ch - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::string FormatValueTextInt(std::int32_t value) { return std::to_string(value); }

std::string FormatValueTextFloat(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // Negative zero is recognised by its bits because it compares equal to 0.0f. Positive infinity
    // is written as "0x7f800000".
    if (bits == 0x80000000u || !std::isfinite(value)) return HexPattern(bits);
    return General(static_cast<double>(value));
}

std::string FormatValueTextDouble(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (bits == 0x8000000000000000u || !std::isfinite(value)) return HexPattern(bits);
    return General(value);
}

std::int32_t ParseValueTextInt(std::string_view text) {
    if (text == "true") return -1;
    if (text == "false") return 0;
    // The pattern is taken as two's complement, so "0xffffffff" reads as -1.
    if (IsHexPattern(text)) return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadPattern(text, 32)));
    return ReadDecimalInt(text);
}

float ParseValueTextFloat(std::string_view text) {
    // As a float the all-ones mask is a NaN, so it has to be handled by its bits: it does not
    // compare equal even to itself.
    if (text == "true") return std::bit_cast<float>(~std::uint32_t{0});
    if (text == "false") return 0.0f;
    if (IsHexPattern(text)) return std::bit_cast<float>(static_cast<std::uint32_t>(ReadPattern(text, 32)));
    return static_cast<float>(ReadDecimalReal(text));
}

double ParseValueTextDouble(std::string_view text) {
    if (text == "true") return std::bit_cast<double>(~std::uint64_t{0});
    if (text == "false") return 0.0;
    if (IsHexPattern(text)) return std::bit_cast<double>(ReadPattern(text, 64));
    return ReadDecimalReal(text);
}
