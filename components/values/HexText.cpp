/*
 * Converts between numbers or bytes and their hexadecimal or binary-digit text. The writers with a
 * known result length size the CString first, through TextLength, and fill it in place. Both
 * readers of digit pairs share PairValue, so they treat malformed pairs alike, and bad characters
 * give a value instead of an error.
 */
#include "components/values/HexText.h"

#include <algorithm>
#include <string>

#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";

// The length of a text made of count pieces of size bytes each; beyond a string's reach is out of memory.
int TextLength(std::size_t count, std::size_t size) {
    // Dividing avoids the overflow that count * size could have: for pieces of 8 the limit is
    // 268,435,455 of them.
    if (count > static_cast<std::size_t>(INT32_MAX) / size) throw CMemoryException();
    return static_cast<int>(count * size);
}

// "4F" gives 79, "4G" gives 4 and "G4" gives 0.
int PairValue(char high, char low) {
    const int first = HexDigitValue(high);
    if (first < 0) return 0;
    const int second = HexDigitValue(low);
    return second < 0 ? first : first * 16 + second;
}

}  // namespace

CString IntToHexText(std::int32_t value) {
    CString text = FormatString("%X", static_cast<unsigned>(value));
    // 10 prints as "A" and becomes "0A"; 256 prints as "100" and becomes "0100".
    if (text.GetLength() % 2 != 0) text.Insert(0, '0');
    return text;
}

std::int32_t HexTextToInt(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // A "0x" without a digit after it reads as the digit 0.
    if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        HexDigitValue(text[at + 2]) >= 0)
        at += 2;
    // Unsigned arithmetic wraps where signed overflow would be undefined: "1FFFFFFFF" keeps
    // FFFFFFFF, returned as -1.
    std::uint32_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = HexDigitValue(text[at]);
        if (digit < 0) break;
        value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

CString BytesToHexText(std::string_view bytes) {
    CString text;
    char* out = text.GetBufferSetLength(TextLength(bytes.size(), 2));
    // Read as unsigned char, since a negative char would index before the digit table.
    for (unsigned char byte : bytes) {
        *out++ = kUpperDigits[byte >> 4];
        *out++ = kUpperDigits[byte & 15];
    }
    return text;
}

CString HexTextToBytes(std::string_view text) {
    CString bytes;
    const std::size_t pairs = text.size() / 2;
    char* out = bytes.GetBufferSetLength(TextLength(pairs, 1));
    for (std::size_t i = 0; i < pairs; ++i) out[i] = static_cast<char>(PairValue(text[2 * i], text[2 * i + 1]));
    return bytes;
}

CString HexTextToBinaryDigits(std::string_view text) {
    CString digits;
    const std::size_t pairs = text.size() / 2;
    char* out = digits.GetBufferSetLength(TextLength(pairs, 8));
    for (std::size_t i = 0; i < pairs; ++i) {
        const int value = PairValue(text[2 * i], text[2 * i + 1]);
        for (int bit = 7; bit >= 0; --bit) *out++ = (value >> bit) & 1 ? '1' : '0';
    }
    return digits;
}

CString BinaryDigitsToHexText(std::string_view text) {
    std::string hex;
    hex.reserve(text.size() / 4 + 3);
    // Counted from the end, so only the first group may be shorter than eight.
    std::size_t begin = 0;
    // Eleven characters give a first group of 3, then one of 8. An empty text gives end 0 and the
    // loop never runs.
    std::size_t end = text.size() % 8 == 0 ? std::min<std::size_t>(8, text.size()) : text.size() % 8;
    while (begin < text.size()) {
        unsigned value = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const char c = text[i];
            const unsigned digit = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 0;
            // "101" adds 4, 0 and 1, and is written "05".
            value += digit << (end - 1 - i);
        }
        // "%02X": digits of nine (up to 2295) make a group of three.
        char digits[4];
        int count = 0;
        // Digits come out lowest first and are copied backwards below. Running at least once gives
        // a zero group its "0", which the padding makes "00".
        do {
            digits[count++] = kUpperDigits[value & 15];
            value >>= 4;
        } while (value != 0);
        if (count < 2) digits[count++] = '0';
        while (count > 0) hex.push_back(digits[--count]);
        begin = end;
        end += 8;
    }
    return CString(hex.data(), static_cast<int>(hex.size()));
}
