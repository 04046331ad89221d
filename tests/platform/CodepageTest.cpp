#include "platform/Codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace {

using qm::Cp1252ToUtf16;
using qm::Cp1252ToUtf8;
using qm::Utf16ToCp1252;
using qm::Utf8ToCp1252;

std::string AllBytes() {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    return bytes;
}

std::string Text(const CString& s) { return std::string(s.View()); }

// glibc's converter as the oracle; it leaves the five undefined bytes out, so it answers nullopt.
std::optional<std::string> Iconv(const char* from, const char* to, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(Codepage, EveryByteRoundTripsThroughUtf8AndUtf16) {
    const std::string bytes = AllBytes();
    const std::string utf8 = Cp1252ToUtf8(bytes);
    EXPECT_EQ(Text(Utf8ToCp1252(utf8)), bytes);
    const std::u16string utf16 = Cp1252ToUtf16(bytes);
    ASSERT_EQ(utf16.size(), 256u);
    EXPECT_EQ(Text(Utf16ToCp1252(utf16)), bytes);
}

TEST(Codepage, DefinedBytesAgreeWithTheSystemConverter) {
    if (!Iconv("CP1252", "UTF-8", "a")) GTEST_SKIP() << "no CP1252 converter installed";
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::optional<std::string> expected = Iconv("CP1252", "UTF-8", byte);
        if (!expected) continue;  // 0x81, 0x8D, 0x8F, 0x90, 0x9D: checked below
        EXPECT_EQ(Cp1252ToUtf8(byte), *expected) << "byte 0x" << std::hex << b;
        EXPECT_EQ(Text(Utf8ToCp1252(*expected)), byte) << "byte 0x" << std::hex << b;
    }
}

TEST(Codepage, HighControlRangeMapsAsWindowsDoes) {
    struct Case {
        unsigned char byte;
        char16_t codePoint;
    };
    const Case cases[] = {
        {0x80, 0x20AC}, {0x9F, 0x0178}, {0x8A, 0x0160}, {0x99, 0x2122}, {0x85, 0x2026}, {0x96, 0x2013},
        // Undefined in the code page: Windows keeps the C1 control of the same number.
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf16(byte), std::u16string(1, c.codePoint)) << int(c.byte);
        EXPECT_EQ(Text(Utf16ToCp1252(std::u16string(1, c.codePoint))), byte) << int(c.byte);
    }
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");
}

TEST(Codepage, Utf8WithoutAWindows1252ByteOrMalformedBecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"\xC2\x80", "?"},              // U+0080: its byte is the euro sign
        {"\xC4\x80", "?"},              // U+0100
        {"\xE4\xB8\xAD\xE6\x96\x87", "??"},
        {"\xF0\x9F\x98\x80!", "?!"},    // outside the basic plane: one '?'
        {"\x80x", "?x"},                // stray continuation byte
        {"\xFF\xFE", "??"},
        {"\xC0\xAF", "??"},             // overlong '/'
        {"\xE0\x80\xAF", "???"},        // overlong, three bytes
        {"\xED\xA0\x80", "???"},        // encoded surrogate
        {"\xF4\x90\x80\x80", "????"},   // above U+10FFFF
        {"\xE2\x82" "A", "?A"},         // truncated sequence does not swallow the next character
        {"a\xE2\x82", "a?"},            // truncated at the end
        {"\xF0\x9F\x98", "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(Utf8ToCp1252(c.utf8)), c.expected) << c.utf8;
}

TEST(Codepage, Utf16OutsideTheCodePageBecomesQuestionMarks) {
    EXPECT_EQ(Text(Utf16ToCp1252(u"\u0100\u4E2D")), "??");
    EXPECT_EQ(Text(Utf16ToCp1252(u"\U0001F600x")), "?x");          // a pair is one character
    EXPECT_EQ(Text(Utf16ToCp1252(std::u16string{0xD800, u'A'})), "?A");  // lone high surrogate
    EXPECT_EQ(Text(Utf16ToCp1252(std::u16string{0xDC00})), "?");        // lone low surrogate
    EXPECT_EQ(Text(Utf16ToCp1252(std::u16string{0xDBFF})), "?");        // high surrogate at the end
}

TEST(Codepage, ZeroBytesAndEmptyTextPassThrough) {
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(Cp1252ToUtf8(withZero), withZero);
    EXPECT_EQ(Text(Utf8ToCp1252(withZero)), withZero);
    EXPECT_EQ(Text(Utf16ToCp1252(Cp1252ToUtf16(withZero))), withZero);
    EXPECT_TRUE(Cp1252ToUtf8("").empty());
    EXPECT_TRUE(Utf8ToCp1252("").IsEmpty());
    EXPECT_TRUE(Cp1252ToUtf16("").empty());
    EXPECT_TRUE(Utf16ToCp1252(u"").IsEmpty());
}

}  // namespace
