// Constant folding: the result of operators and functions on constants, the note in the comment
// and the value type the folded constant keeps.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspValueType.h"

namespace {

// NaN differs from itself under ==, so results that may hold it are compared by their bits.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Comparing bits tells -0.0 from 0.0 and lets a NaN match itself, which == on doubles would not
// do.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

}  // namespace

TEST(DspFolding, BinaryOperatorsAndComparisons) {
    struct Case {
        char op;  // 'c' for a comparison, 'M' max, 'm' min
        // The comparison or function code handed to the translator. The other operators are chosen
        // by op alone and leave it 0.
        int code;
        double left, right;
        std::uint64_t bits;  // of the folded double
        const char* text;
    };
    // A true comparison folds to a mask with all 64 bits set. Read as a double that is a NaN,
    // hence the expected values are kept as bits.
    const std::uint64_t all = ~std::uint64_t{0};
    // Shifts work on 32-bit integers and use the count modulo 32: 1 << 33 shifts by 1 and gives 2.
    // '>>' fills with zeros, so -8 counts as 4294967288 and halves to 2147483644, while '>>>'
    // keeps the sign and gives -4. '~', '&' and '|' combine the bits of the doubles, not integers:
    // 6 & 3 gives 3.0, not 2. A NaN operand makes comparison 4 true and 0 and 2 false. Max keeps
    // its left operand when either side is NaN.
    const Case cases[] = {
        {'c', 1, 3, 5, all, "\r\n// Comparison -> optimized out"},
        {'c', 1, 5, 3, 0, "\r\n// Comparison -> optimized out"},
        {'c', 0, NaN, NaN, 0, "\r\n// Comparison -> optimized out"},
        {'c', 4, NaN, 1, all, "\r\n// Comparison -> optimized out"},
        {'c', 2, NaN, 1, 0, "\r\n// Comparison -> optimized out"},
        {'c', 5, 2, 2, all, "\r\n// Comparison -> optimized out"},
        {'c', 6, 2, 2, 0, "\r\n// Comparison -> optimized out"},
        {'<', 0, 1, 33, Bits(2), "\r\n// '<<' Operator -> optimized out"},
        {'>', 0, -8, 1, Bits(2147483644), "\r\n// '>>' Operator -> optimized out"},
        {'}', 0, -8, 1, Bits(-4), "\r\n// '>>>' Operator -> optimized out"},
        {'<', 0, 1, 31, Bits(-2147483648.0), "\r\n// '<<' Operator -> optimized out"},
        {'%', 0, -7, 3, Bits(-1), "\r\n// '%' Operator -> optimized out"},
        {'%', 0, 7.5, 2, Bits(1.5), "\r\n// '%' Operator -> optimized out"},
        {'^', 0, 2, 0.5, Bits(std::sqrt(2.0)), "\r\n// '^' Operator -> optimized out"},
        {'+', 0, 1.5, 2, Bits(3.5), "\r\n// '+' Operator -> optimized out"},
        {'-', 0, 1.5, 2, Bits(-0.5), "\r\n// '-' Operator -> optimized out"},
        {'*', 0, 1.5, 2, Bits(3), "\r\n// '*' Operator -> optimized out"},
        {'/', 0, 1, 4, Bits(0.25), "\r\n// '/' Operator -> optimized out"},
        {'~', 0, 6, 3, Bits(6.0) ^ Bits(3.0), "\r\n// '~' Operator -> optimized out"},
        {'&', 0, 6, 3, Bits(6.0) & Bits(3.0), "\r\n// '&' Operator -> optimized out"},
        {'|', 0, 6, 3, Bits(6.0) | Bits(3.0), "\r\n// '|' Operator -> optimized out"},
        {'M', 18, 1, NaN, Bits(1), " -> optimized out"},
        {'M', 18, NaN, 1, Bits(NaN), " -> optimized out"},
        {'M', 18, 1, 2, Bits(2), " -> optimized out"},
        {'m', 19, 1, 2, Bits(1), " -> optimized out"},
        {'m', 19, 3, 2, Bits(2), " -> optimized out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.left);
        CDspTranslator t;
        t.BeginTranslation();
        // The operands get different types on purpose; otherwise the check of the result's type
        // could not tell which side it came from.
        t.PushStackItem(StackItem::Constant(c.left, DspInt));
        t.PushStackItem(StackItem::Constant(c.right, DspDouble));
        if (c.op == 'c') {
            t.EmitComparison(c.code);
        } else if (c.op == 'M' || c.op == 'm') {
            // Only the folding step is called here, so the text is the bare note without a
            // function's heading. The operators above and below go through the emitting methods,
            // which write the heading too.
            EXPECT_TRUE(t.FoldMaxMin(c.code));
        } else {
            t.EmitBinaryOperator(c.op);
        }
        EXPECT_EQ(t.GetCode(), c.text);
        // Both operands must be replaced by the one result. ASSERT ends the test otherwise, since
        // the entry read next would be the wrong one.
        ASSERT_EQ(t.GetStackSize(), 1);
        const StackItem result = t.GetStackItem(0);
        EXPECT_EQ(result.kind, SI_CONST);
        EXPECT_EQ(result.type, DspInt);  // the left operand's
        EXPECT_EQ(Bits(result.value), c.bits);
    }
}

TEST(DspFolding, UnaryOperatorsFunctionsAndTheConditional) {
    CDspTranslator t;
    t.BeginTranslation();
    t.PushStackItem(StackItem::Constant(-0.0, DspBool));
    t.EmitUnaryOperator('-');
    EXPECT_EQ(t.GetCode(), "\r\n// '-' Unary Operator -> optimized out");
    // Negating -0.0 has to give 0.0; the two are equal under ==, so only the bits show that the
    // sign changed.
    EXPECT_EQ(Bits(t.GetStackItem(0).value), Bits(0.0));
    EXPECT_EQ(t.GetStackItem(0).type, DspBool);
    t.EmitUnaryOperator('~');
    // The previous result 0.0 is still on the stack, and inverting its 64 zero bits gives all
    // ones.
    EXPECT_EQ(Bits(t.GetStackItem(0).value), ~std::uint64_t{0});

    struct Case {
        int code;
        double value, result;
    };
    // Code 0 gives the absolute value, 7 rounds down and 8 rounds up. Thus -1.5 becomes -2 under
    // 7, 1.5 becomes 2 under 8, and the whole number 2 stays 2 under both.
    const Case functions[] = {{0, -2.5, 2.5}, {0, -0.0, 0.0}, {7, -1.5, -2}, {8, 1.5, 2}, {7, 2, 2}, {8, 2, 2}};
    for (const Case& c : functions) {
        // Starting a translation again empties the stack and the code, so one translator serves
        // all cases.
        t.BeginTranslation();
        t.PushStackItem(StackItem::Constant(c.value, DspFloat));
        EXPECT_TRUE(t.FoldFunction(c.code));
        EXPECT_EQ(Bits(t.GetStackItem(0).value), Bits(c.result)) << c.code << " " << c.value;
        EXPECT_EQ(t.GetStackItem(0).type, DspFloat);
    }

    // The mask a true comparison folds to, used as a condition.
    const double all = std::bit_cast<double>(~std::uint64_t{0});
    t.BeginTranslation();
    t.PushStackItem(StackItem::Constant(all, DspInt));
    t.PushStackItem(StackItem::Constant(5, DspDouble));
    t.PushStackItem(StackItem::Constant(7, DspDouble));
    // The condition is pushed first, then the value for true, then the value for false. The three
    // entries shrink to one, which takes its type from the condition, the deepest entry.
    EXPECT_TRUE(t.FoldConditional());
    EXPECT_EQ(t.GetStackSize(), 1);
    EXPECT_EQ(t.GetStackItem(0).value, 5);
    EXPECT_EQ(t.GetStackItem(0).type, DspInt);
    t.BeginTranslation();
    // The condition selects bit by bit instead of being tested as a whole. Its upper 32 bits are
    // set and take 0x11111111 from the first value; its lower bits are clear and take 0x22222222
    // from the second.
    t.PushStackItem(StackItem::Constant(std::bit_cast<double>(0xFFFFFFFF00000000u), DspFloat));
    t.PushStackItem(StackItem::Constant(std::bit_cast<double>(0x1111111111111111u), DspDouble));
    t.PushStackItem(StackItem::Constant(std::bit_cast<double>(0x2222222222222222u), DspDouble));
    EXPECT_TRUE(t.FoldConditional());
    EXPECT_EQ(Bits(t.GetStackItem(0).value), 0x1111111122222222u);

    // Nothing folds while an operand is not a constant.
    t.BeginTranslation();
    t.PushStackItem(StackItem::Constant(1, DspFloat));
    t.PushStackItem(StackItem::Variable("x", DspFloat));
    EXPECT_FALSE(t.FoldBinaryOperator('+'));
    EXPECT_FALSE(t.FoldMaxMin(18));
    EXPECT_FALSE(t.FoldFunction(0));
    // A refused fold must leave the stack and the code untouched, because the operands are still
    // needed to write the real instructions.
    EXPECT_EQ(t.GetStackSize(), 2);
    EXPECT_EQ(t.GetCode(), "");
}

TEST(DspFolding, UnknownCodesFailOnlyWithConstants) {
    struct Case {
        // A plain function pointer is enough, since the lambdas below capture nothing.
        bool (*fold)(CDspTranslator&);
        const char* error;
    };
    // Comparison codes 3 and 7 are both refused although 4, 5 and 6 are valid, so the check is
    // more than an upper limit.
    const Case cases[] = {
        {[](CDspTranslator& x) { return x.FoldBinaryOperator('?'); }, "Unsupported Simple Operation type"},
        {[](CDspTranslator& x) { return x.FoldComparison(3); }, "Unsupported Comparison Type"},
        {[](CDspTranslator& x) { return x.FoldComparison(7); }, "Unsupported Comparison Type"},
        {[](CDspTranslator& x) { return x.FoldUnaryOperator('!'); }, "Unsupported Unary Operation type"},
        {[](CDspTranslator& x) { return x.FoldFunction(3); }, "Unsupported Single Operand function type"},
        {[](CDspTranslator& x) { return x.FoldMaxMin(20); }, "Unsupported Two Operand function type"},
    };
    for (const Case& c : cases) {
        CDspTranslator t;
        t.BeginTranslation();
        // Two constants satisfy the one-operand and the two-operand folds alike, which leaves the
        // code as the only reason to fail.
        t.PushStackItem(StackItem::Constant(1, DspFloat));
        t.PushStackItem(StackItem::Constant(2, DspFloat));
        try {
            c.fold(t);
            ADD_FAILURE() << c.error;
        } catch (const DspCodeError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        // Starts over after the error, with an empty stack.
        t.BeginTranslation();
        t.PushStackItem(StackItem::Variable("x", DspFloat));
        t.PushStackItem(StackItem::Variable("y", DspFloat));
        // The operands are looked at before the code: with variables the same unknown code returns
        // false and does not throw.
        EXPECT_FALSE(c.fold(t));
    }
}
