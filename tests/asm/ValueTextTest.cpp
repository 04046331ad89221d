/*
 * Pins down the text form of floats, doubles and 32-bit integers, and how such text is read back.
 * Ordinary numbers are written with six significant digits, while negative zero, infinities and
 * NaNs become hexadecimal bit patterns, so that reading restores them bit for bit. The tests first
 * fix each direction by itself, then chain format and parse, and last repeat a few cases under a
 * locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "asm/ValueText.h"
#include "support/MissingTool.h"

namespace {

constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kDoubleInf = std::numeric_limits<double>::infinity();

struct FloatText {
    float value;
    const char* text;
};

const FloatText kFloatTexts[] = {
    {0.0f, "0"},           {1.0f, "1"},           {0.1f, "0.1"},         {1.5f, "1.5"},
    {100.0f, "100"},       {-2.5f, "-2.5"},       {1234567.0f, "1.23457e+06"}, {0.0001f, "0.0001"},
    {0.00001f, "1e-05"},   {123456.0f, "123456"}, {-0.0f, "0x80000000"}, {kFloatInf, "0x7f800000"},
    {-kFloatInf, "0xff800000"},
};

}  // namespace

TEST(ValueText, FormatsFloats) {
    for (const FloatText& c : kFloatTexts) EXPECT_EQ(FormatValueTextFloat(c.value), c.text) << c.text;
    // Tested outside the table through its bits, because a NaN is easiest to name that way; the
    // low bit set here must survive in the text.
    EXPECT_EQ(FormatValueTextFloat(std::bit_cast<float>(0x7fc00001u)), "0x7fc00001");
}

TEST(ValueText, FormatsDoublesAndInts) {
    EXPECT_EQ(FormatValueTextDouble(-0.0), "0x8000000000000000");
    EXPECT_EQ(FormatValueTextDouble(kDoubleInf), "0x7ff0000000000000");
    EXPECT_EQ(FormatValueTextDouble(0.25), "0.25");
    EXPECT_EQ(FormatValueTextDouble(0.0), "0");
    EXPECT_EQ(FormatValueTextDouble(1e100), "1e+100");
    EXPECT_EQ(FormatValueTextInt(-1), "-1");
    EXPECT_EQ(FormatValueTextInt(42), "42");
    EXPECT_EQ(FormatValueTextInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(ValueText, ParsesInts) {
    // Hexadecimal text keeps its low 32 bits, so 0x1ffffffff becomes 0xffffffff, which is -1.
    // Decimal text is clamped to the range instead: 2147483648 gives 2147483647. Trailing
    // characters end the number, and text without digits gives 0.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"true", -1},        {"True", 0},          {"false", 0},          {"0x10", 16},
        {"0x", 0},           {"0xffffffff", -1},   {"0x1ffffffff", -1},   {"12abc", 12},
        {"-5", -5},          {"+7", 7},            {"  33", 33},          {"", 0},
        {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"99999999999999999999999", 2147483647},
        {"-2147483649", std::numeric_limits<std::int32_t>::min()}, {"0x7fffffff", 2147483647},
        // Only the second character marks a pattern.
        {"ax1f", 31},        {"inf", 0},           {"nan", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseValueTextInt(text), value) << '"' << text << '"';
}

TEST(ValueText, ParsesFloatsAndDoubles) {
    EXPECT_EQ(ParseValueTextFloat("0x3f800000"), 1.0f);
    // All bits set form a NaN, which equals nothing, itself included, so the bits must be
    // compared.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ParseValueTextFloat("true")), 0xFFFFFFFFu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ParseValueTextFloat("false")), 0u);
    EXPECT_EQ(ParseValueTextFloat(""), 0.0f);
    EXPECT_EQ(ParseValueTextFloat("1e3"), 1000.0f);
    EXPECT_EQ(ParseValueTextFloat("-.5"), -0.5f);
    EXPECT_EQ(ParseValueTextFloat("2."), 2.0f);
    EXPECT_EQ(ParseValueTextFloat("0.1"), 0.1f);  // nearest float to the double
    EXPECT_EQ(ParseValueTextFloat("1e39"), kFloatInf);
    EXPECT_EQ(ParseValueTextDouble("0x3ff0000000000000"), 1.0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ParseValueTextDouble("true")), ~std::uint64_t{0});
    EXPECT_EQ(ParseValueTextDouble("1e3"), 1000.0);
    EXPECT_EQ(ParseValueTextDouble("1e999"), kDoubleInf);
    EXPECT_EQ(ParseValueTextDouble("1e-999"), 0.0);
    EXPECT_EQ(ParseValueTextDouble("2.5xyz"), 2.5);
    // Texts of the C library's other number syntaxes are no decimal numbers here.
    for (const char* text : {"inf", "-inf", "nan", "NAN", "infinity", "x"}) {
        // Comparing bits also rules out a negative zero for "-inf", which a plain comparison with
        // 0 would accept.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ParseValueTextDouble(text)), 0u) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ParseValueTextFloat(text)), 0u) << text;
    }
}

TEST(ValueText, WhatIsWrittenReadsBack) {
    // Bits are compared, as a value comparison would fail for the NaN and miss a lost sign of
    // zero.
    for (float value : {-0.0f, kFloatInf, -kFloatInf, std::bit_cast<float>(0x7fc00001u), 1.5f, 100.0f}) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ParseValueTextFloat(FormatValueTextFloat(value))), bits) << bits;
    }
    for (double value : {-0.0, kDoubleInf, std::bit_cast<double>(0x7ff8000000000001u), 0.25}) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ParseValueTextDouble(FormatValueTextDouble(value))), bits) << bits;
    }
    // The minimum is written as a subtraction because 2147483648 does not fit an int; its negation
    // would have a wider type and break the list.
    for (std::int32_t value : {0, -1, 2147483647, -2147483647 - 1})
        EXPECT_EQ(ParseValueTextInt(FormatValueTextInt(value)), value);
    // Decimal text is lossy beyond six digits: 0.1234567 comes back as 0.123457.
    EXPECT_EQ(ParseValueTextDouble(FormatValueTextDouble(0.1234567)), 0.123457);
}

TEST(ValueText, CommaLocaleChangesNothing) {
    // Copied into a string, since a later setlocale call may overwrite the returned text. The
    // locale is process-wide and must be restored for the tests that follow.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("no comma-decimal locale installed");
    EXPECT_EQ(FormatValueTextFloat(0.1f), "0.1");
    EXPECT_EQ(FormatValueTextDouble(1234567.0), "1.23457e+06");
    EXPECT_EQ(ParseValueTextFloat("1.5"), 1.5f);
    // The comma ends the number even where the locale uses it as decimal point, so 2 is read and
    // not 2.5.
    EXPECT_EQ(ParseValueTextDouble("2,5"), 2.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}
