/*
 * These tests pin down the edges of converting text to integers, floats and truth values, and
 * floats to integers: bad or null text, overflow, and rounding near whole numbers.
 */
#include "core/ValueConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TEST(ValueConversion, LeadingIntegerReadsLikeTheCLibraryAndSaturates) {
    // Reading stops at the first character that does not fit: 0x1A gives the 0 before the x, and a
    // sign must touch its digits, so "- 5" gives 0.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"", 0},
        {"+5", 5},
        {"\t\n -17z", -17},
        {"- 5", 0},
        {"0x1A", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingDecimalInteger(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(LeadingDecimalInteger(nullptr), 0);
}

TEST(ValueConversion, FloatToIntNudgesAwayFromZeroAndSaturates) {
    EXPECT_EQ(FloatToLinkInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloatToLinkInt(-3e9f), INT32_MIN);
    EXPECT_EQ(FloatToLinkInt(std::numeric_limits<float>::infinity()), INT32_MAX);
    EXPECT_EQ(FloatToLinkInt(2147483520.0f), 2147483520);  // the largest float below 2^31
    EXPECT_EQ(FloatToLinkInt(-2147483648.0f), INT32_MIN);
    // Plain truncation would give 0 here and below. The nudge carries -0.999995 past -1 but is too
    // small to do so for -0.99999.
    EXPECT_EQ(FloatToLinkInt(-0.999995f), -1);
    EXPECT_EQ(FloatToLinkInt(-0.99999f), 0);
}

TEST(ValueConversion, TruthWordsAreWholeTextsInAnyCase) {
    for (const char* yes : {"TRUE", "true", "Yes", "t", "y", "oN"}) EXPECT_TRUE(IsTruthWord(yes)) << yes;
    for (const char* no : {"", "1", "tru", "yes ", "o", "OFF", "truth"}) EXPECT_FALSE(IsTruthWord(no)) << no;
    // The length of 3 makes the null part of the text, so it is not the whole word ON.
    EXPECT_FALSE(IsTruthWord(CString("ON\0", 3)));
}

TEST(ValueConversion, LeadingFloat) {
    EXPECT_FLOAT_EQ(LeadingDecimalFloat(" 1.5e1abc"), 15.0f);
    EXPECT_EQ(LeadingDecimalFloat("abc"), 0.0f);
    EXPECT_EQ(LeadingDecimalFloat(nullptr), 0.0f);
    // Overflow gives infinity here, whereas the integer reader stops at its limits.
    EXPECT_TRUE(std::isinf(LeadingDecimalFloat("1e999")));
}

}  // namespace
