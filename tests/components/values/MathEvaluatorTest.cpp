/*
 * Checks the formula evaluator: Parse turns a text into a program of items, and Evaluate runs that
 * program and may be called again after variables have changed. The first run replaces constant
 * parts of the program by their results, called folding, and the tests watch this through
 * ProgramSize and IsFolded. Expected values fix the grammar, including precedence, number prefixes
 * and suffixes. The last group of concerns is depth: deeply nested texts must be refused before
 * the stack runs out, while long flat ones must work.
 */
#include "components/values/MathEvaluator.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// The result, or nothing for a syntax error.
std::optional<double> Evaluated(const char* text, bool createVariables = false) {
    MathEvaluator evaluator(createVariables);
    double result = 0;
    // A failed run counts as nothing too, not just a failed parse.
    if (!evaluator.Parse(text) || !evaluator.Evaluate(result)) return std::nullopt;
    return result;
}

// An empty result, written {} in the tables, means the formula must be refused.
struct Case {
    const char* text;
    std::optional<double> result;
};

TEST(MathEvaluator, FormulasGiveTheirValuesOrASyntaxError) {
    // Powers group from the left, so 2^3^2 is 8^2 = 64 and not 2^9 = 512, and a sign binds tighter
    // than a power, so -2^2 is 4. Suffixes scale a number, even after a space: 5 k is 5000 and 2 E
    // is 2e18. Names ignore case, but the prefix 0X is refused. Spaces are skipped, a tab is not.
    // log takes the base first, and halves round away from zero. Variables are off here, so x + 1
    // is refused.
    const Case cases[] = {
        {"1 + 2*3", 7},       {"(1 + 2)*3", 9},    {"7 % 4", 3},        {"2^3^2", 64},       {"-2^2", 4},
        {"2^-1", 0.5},        {"--3", 3},          {"+3", 3},           {"0x1F", 31},        {"$1F", 31},
        {"0b101", 5},         {"0o17", 15},        {"0X1F", {}},        {"5k", 5000},        {"5 k", 5000},
        {"2.2u", {}},         {"1e3", 1000},       {"2 E", 2e18},       {"5k+1", 5001},      {"Sin(PI/2)", 1},
        {"max(1, 2)", 2},     {"max(1)", {}},      {"max(1,2,3)", {}},  {"log(2, 8)", 3},    {"round(-2.5)", -3},
        {"round(2.5)", 3},    {"x + 1", {}},       {"", {}},            {"   ", {}},         {"1\t+ 2", {}},
        {"2*3+1", 7},         {"-2.9", -2.9},      {"sign(-4)", -1},    {"min(3, -1)", -1},  {"hypot(3, 4)", 5},
        {"trunc(-2.7)", -2},  {"1 +", {}},         {"(1", {}},          {"nosuch(1)", {}},   {"3.", 3},
        {"5k + 1", 5001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> result = Evaluated(c.text);
        ASSERT_EQ(result.has_value(), c.result.has_value());
        if (c.result) {
            // The tolerance grows with the expected value: up to 1 it is 1e-12, for 2e18 it is
            // 2e6.
            EXPECT_NEAR(*result, *c.result, 1e-12 * std::max(1.0, std::fabs(*c.result)));
        }
    }
}

TEST(MathEvaluator, NegationOfZeroIsNegativeZeroAndDivisionByZeroIsInfinite) {
    // A comparison with == could not see this, as -0.0 equals 0.0.
    EXPECT_TRUE(std::signbit(*Evaluated("-0")));
    // Division by zero and a root of a negative number are results, not errors: Evaluated returns
    // a value in both cases.
    EXPECT_TRUE(std::isinf(*Evaluated("1/0")));
    EXPECT_TRUE(std::isnan(*Evaluated("sqrt(-1)")));
}

TEST(MathEvaluator, VariablesAreCreatedOnDemandAndReadAtEveryRun) {
    MathEvaluator evaluator(true);
    ASSERT_TRUE(evaluator.Parse("x + 1"));
    double result = 0;
    ASSERT_TRUE(evaluator.Evaluate(result));
    // A variable that parsing created starts at 0.
    EXPECT_EQ(result, 1);
    // X and x are the same variable, and the new value counts without another Parse.
    evaluator.SetVariable("X", 4);
    ASSERT_TRUE(evaluator.Evaluate(result));
    EXPECT_EQ(result, 5);
}

TEST(MathEvaluator, AFailedParseKeepsTheItemsBuiltBeforeTheError) {
    MathEvaluator evaluator(true);
    EXPECT_FALSE(evaluator.Parse("x +"));
    // The x was already in the program when the missing operand was found, and it stays there. The
    // next Parse starts from an empty program, even for an empty text.
    EXPECT_EQ(evaluator.ProgramSize(), 1u);
    EXPECT_FALSE(evaluator.Parse(""));
    EXPECT_EQ(evaluator.ProgramSize(), 0u);
    double result = 7;
    // An empty program does not run, and the caller's result keeps its old value.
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
    // The deepest text that is accepted has one bracket fewer than kMaxNesting; the next line adds
    // that bracket and is refused.
    EXPECT_EQ(Evaluated(nested(MathEvaluator::kMaxNesting - 1, "(", ")").c_str()), 1.0);
    EXPECT_EQ(Evaluated(nested(MathEvaluator::kMaxNesting, "(", ")").c_str()), std::nullopt);
    // A megabyte of brackets, signs or calls is refused without running off the stack.
    EXPECT_EQ(Evaluated(nested(1 << 20, "(", "").c_str()), std::nullopt);
    // Signs nest as well: this text has no bracket to close and would be a valid formula if it
    // were shorter.
    EXPECT_EQ(Evaluated(nested(1 << 20, "-", "").c_str()), std::nullopt);
    EXPECT_EQ(Evaluated(nested(1 << 18, "abs(", ")").c_str()), std::nullopt);
    // A long flat formula is fine.
    std::string sum = "1";
    for (int i = 0; i < (1 << 18); ++i) sum += "+1";
    // The leading 1 and 2^18 additions make 262145, which a double holds exactly.
    EXPECT_EQ(Evaluated(sum.c_str()), double((1 << 18) + 1));
}

TEST(MathEvaluatorFolding, ConstantWorkFoldsOnTheFirstRunAndVariablesStay) {
    // Counts are items left in the program. pi*2 + x parses to five: pi, 2, *, x and +; the
    // product folds into one constant and three remain. x + 1 + 2 keeps its five, because it
    // groups as (x + 1) + 2 and no operation has two constant operands.
    const struct {
        const char* text;
        std::size_t itemsAfterFirstRun;
    } cases[] = {
        {"pi*2 + x", 3}, {"2*3", 1},           {"sin(x)", 2},       {"-(2^3) * x", 3},  {"x + 2*3", 3},
        {"1 + 2 + x", 3}, {"x + 1 + 2", 5},    {"max(1, 2) - x", 3}, {"max(x, 2) - 1", 5}, {"--4", 1},
        {"x", 1},        {"7", 1},             {"log(2, 8)*x", 3},  {"sin(pi/2)", 1},   {"abs(-x)", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MathEvaluator evaluator(true);
        ASSERT_TRUE(evaluator.Parse(c.text));
        const std::size_t parsedItems = evaluator.ProgramSize();
        double result = 0;
        ASSERT_TRUE(evaluator.Evaluate(result));
        EXPECT_EQ(evaluator.ProgramSize(), c.itemsAfterFirstRun);
        // A single item is left as it is.
        EXPECT_EQ(evaluator.IsFolded(), parsedItems >= 2);
    }
}

TEST(MathEvaluatorFolding, AFoldedProgramGivesWhatItGaveUnfolded) {
    const char* formulas[] = {
        "pi*2 + x",        "x^2 - 3*x + 2",  "sin(2*pi*x)*0.5k + x^2", "x + 1 + 2 - 3*4/5", "2^3^2*x",
        "-x - -(1 + 2)",   "max(1, 2)*min(x, 3)", "hypot(3, 4) % x + round(-2.5)", "log(2, 8)^x", "1/0 + x",
        "sqrt(-1) * 0 + x", "abs(-0)*x",     "atan2(1, x) + deg(rad(90))",
    };
    const double values[] = {0.25, -3, 7};
    for (const char* text : formulas) {
        SCOPED_TRACE(text);
        // The same formula runs in two evaluators, one of which never folds. The first value of x
        // is used in the run that folds, the later two in the program already folded.
        MathEvaluator folding(true), plain(true);
        ASSERT_TRUE(folding.Parse(text));
        ASSERT_TRUE(plain.Parse(text));
        for (const double x : values) {
            folding.SetVariable("x", x);
            plain.SetVariable("x", x);
            double folded = 0, unfolded = 0;
            ASSERT_TRUE(folding.Evaluate(folded));
            // The second argument makes the run leave the program as it is, which the last check
            // of the loop confirms.
            ASSERT_TRUE(plain.Evaluate(unfolded, true));
            // The same operations in the same order: equal to the bit, NaN included.
            if (std::isnan(unfolded)) {
                // NaN is unequal to itself, so it needs its own check.
                EXPECT_TRUE(std::isnan(folded));
            } else {
                EXPECT_EQ(folded, unfolded);
            }
        }
        EXPECT_TRUE(folding.IsFolded());
        EXPECT_FALSE(plain.IsFolded());
    }
}

double Triple(double a) { return 3 * a; }
// Functions work directly on the value stack, with top pointing at its last value. One argument is
// replaced in place.
void TripleTop(double*& top) { top[0] = Triple(top[0]); }
// Without an argument there is nothing to replace, so the function moves top up by one and stores
// its value there.
void FortyTwo(double*& top) { *++top = 42; }

TEST(MathEvaluatorFolding, ImpureAndArgumentlessFunctionsNeverFold) {
    MathEvaluator evaluator(false);
    // The fields are the function, its argument count and whether it may be folded. answer is
    // marked as foldable, yet it has no arguments and so must stay a call.
    evaluator.AddFunction("Thrice", {&TripleTop, 1, false});
    evaluator.AddFunction("answer", {&FortyTwo, 0, true});
    const struct {
        const char* text;
        double result;
        std::size_t items;
    } cases[] = {{"thrice(2) + 1", 7, 4}, {"answer() + 1", 43, 3}, {"thrice(2*2)", 12, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(evaluator.Parse(c.text));
        double result = 0;
        // The second run uses the program as the first one left it, so a wrong fold would show
        // here.
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(evaluator.Evaluate(result));
            EXPECT_EQ(result, c.result);
        }
        EXPECT_EQ(evaluator.ProgramSize(), c.items);
    }
}

TEST(MathEvaluatorFolding, AnewParseOrClearStartsUnfolded) {
    MathEvaluator evaluator(true);
    double result = 0;
    ASSERT_TRUE(evaluator.Parse("2*3 + x"));
    ASSERT_TRUE(evaluator.Evaluate(result));
    ASSERT_TRUE(evaluator.IsFolded());
    // The second program must fold too, which it would not if the flag were left set.
    ASSERT_TRUE(evaluator.Parse("4*5 + x"));
    EXPECT_FALSE(evaluator.IsFolded());
    ASSERT_TRUE(evaluator.Evaluate(result));
    // x was created by the parse and never set, so it counts as 0.
    EXPECT_EQ(result, 20);
    EXPECT_EQ(evaluator.ProgramSize(), 3u);
    evaluator.ClearProgram();
    EXPECT_FALSE(evaluator.IsFolded());
    ASSERT_TRUE(evaluator.Parse("1 + 1"));
    ASSERT_TRUE(evaluator.Evaluate(result));
    // Reset, like ClearProgram, has to drop the flag along with the items; here it follows a run
    // that folded 1 + 1.
    evaluator.Reset();
    EXPECT_FALSE(evaluator.IsFolded());
    EXPECT_EQ(evaluator.ProgramSize(), 0u);
}

TEST(MathEvaluatorFolding, AFailedParseRunsAndFoldsWhatWasBuilt) {
    MathEvaluator evaluator(true);
    EXPECT_FALSE(evaluator.Parse("2*(3"));
    double result = 0;
    ASSERT_TRUE(evaluator.Evaluate(result));
    // When the bracket turned out to be unclosed, 2 and 3 were in the program but the
    // multiplication was not. The result is the last value on the stack, so 3 and not 6.
    EXPECT_EQ(result, 3);
    ASSERT_TRUE(evaluator.Evaluate(result));
    EXPECT_EQ(result, 3);
}

// Deep texts on a small stack: the bound must hold long before 512 KB run out.
TEST(MathEvaluator, DeepNestingFailsCleanlyOnASmallStack) {
    // Carries the outcome out of the thread, whose function gets a single pointer.
    struct Work {
        bool allFailed = false;
    } work;
    const auto run = [](void* argument) -> void* {
        auto& w = *static_cast<Work*>(argument);
        const auto repeated = [](const char* piece, int times) {
            std::string text;
            for (int i = 0; i < times; ++i) text += piece;
            return text + "1";
        };
        // The texts with brackets are also left unclosed, but the rows of plain signs are valid
        // apart from their depth, so for them the refusal can come from the bound alone.
        w.allFailed = !Evaluated(repeated("(", 100000).c_str()) && !Evaluated(repeated("-", 100000).c_str()) &&
                      !Evaluated(repeated("+", 100000).c_str()) && !Evaluated(repeated("abs(", 100000).c_str()) &&
                      !Evaluated(repeated("-(", 100000).c_str()) && !Evaluated(repeated("2^(", 100000).c_str());
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    // The plus turns the lambda into an ordinary function pointer, which works because it captures
    // nothing. If the thread did not start, there would be nothing to join, so the test ends here.
    ASSERT_EQ(pthread_create(&thread, &attributes, +run, &work), 0);
    // The join must come before the flag is read: it guarantees that the thread has finished
    // writing it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(work.allFailed);
}

}  // namespace
