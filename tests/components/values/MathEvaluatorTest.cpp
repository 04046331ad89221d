#include "components/values/MathEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// The result, or nothing for a syntax error.
std::optional<double> Evaluated(const char* text, bool createVariables = false) {
    MathEvaluator evaluator(createVariables);
    double result = 0;
    if (!evaluator.Parse(text) || !evaluator.Evaluate(result)) return std::nullopt;
    return result;
}

struct Case {
    const char* text;
    std::optional<double> result;
};

TEST(MathEvaluator, FormulasGiveTheirValuesOrASyntaxError) {
    const Case cases[] = {
        {"1 + 2*3", 7},       {"(1 + 2)*3", 9},    {"7 % 4", 3},        {"2^3^2", 64},       {"-2^2", 4},
        {"2^-1", 0.5},        {"--3", 3},          {"+3", 3},           {"0x1F", 31},        {"$1F", 31},
        {"0b101", 5},         {"0o17", 15},        {"0X1F", {}},        {"5k", 5000},        {"5 k", 5000},
        {"2.2u", {}},         {"1e3", 1000},       {"2 E", 2e18},       {"5k+1", 5001},      {"Sin(PI/2)", 1},
        {"max(1, 2)", 2},     {"max(1)", {}},      {"max(1,2,3)", {}},  {"log(2, 8)", 3},    {"round(-2.5)", -3},
        {"round(2.5)", 3},    {"x + 1", {}},       {"", {}},            {"   ", {}},         {"1\t+ 2", {}},
        {"2*3+1", 7},         {"-2.9", -2.9},      {"sign(-4)", -1},    {"min(3, -1)", -1},  {"hypot(3, 4)", 5},
        {"trunc(-2.7)", -2},  {"1 +", {}},         {"(1", {}},          {"nosuch(1)", {}},   {"3.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> result = Evaluated(c.text);
        ASSERT_EQ(result.has_value(), c.result.has_value());
        if (c.result) {
            EXPECT_NEAR(*result, *c.result, 1e-12 * std::max(1.0, std::fabs(*c.result)));
        }
    }
}

TEST(MathEvaluator, NegationOfZeroIsNegativeZeroAndDivisionByZeroIsInfinite) {
    EXPECT_TRUE(std::signbit(*Evaluated("-0")));
    EXPECT_TRUE(std::isinf(*Evaluated("1/0")));
    EXPECT_TRUE(std::isnan(*Evaluated("sqrt(-1)")));
}

TEST(MathEvaluator, VariablesAreCreatedOnDemandAndReadAtEveryRun) {
    MathEvaluator evaluator(true);
    ASSERT_TRUE(evaluator.Parse("x + 1"));
    double result = 0;
    ASSERT_TRUE(evaluator.Evaluate(result));
    EXPECT_EQ(result, 1);
    evaluator.SetVariable("X", 4);
    ASSERT_TRUE(evaluator.Evaluate(result));
    EXPECT_EQ(result, 5);
}

TEST(MathEvaluator, AFailedParseKeepsTheItemsBuiltBeforeTheError) {
    MathEvaluator evaluator(true);
    EXPECT_FALSE(evaluator.Parse("x +"));
    EXPECT_EQ(evaluator.ProgramSize(), 1u);
    EXPECT_FALSE(evaluator.Parse(""));
    EXPECT_EQ(evaluator.ProgramSize(), 0u);
    double result = 7;
    EXPECT_FALSE(evaluator.Evaluate(result));
    EXPECT_EQ(result, 7);
}

TEST(MathEvaluator, NestingIsBoundedAndLongFormulasStayLinear) {
    const auto nested = [](int depth, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    EXPECT_EQ(Evaluated(nested(MathEvaluator::kMaxNesting - 1, "(", ")").c_str()), 1.0);
    EXPECT_EQ(Evaluated(nested(MathEvaluator::kMaxNesting, "(", ")").c_str()), std::nullopt);
    // A megabyte of brackets, signs or calls is refused without running off the stack.
    EXPECT_EQ(Evaluated(nested(1 << 20, "(", "").c_str()), std::nullopt);
    EXPECT_EQ(Evaluated(nested(1 << 20, "-", "").c_str()), std::nullopt);
    EXPECT_EQ(Evaluated(nested(1 << 18, "abs(", ")").c_str()), std::nullopt);
    // A long flat formula is fine.
    std::string sum = "1";
    for (int i = 0; i < (1 << 18); ++i) sum += "+1";
    EXPECT_EQ(Evaluated(sum.c_str()), double((1 << 18) + 1));
}

}  // namespace
