// Translated code assembled and run on a data area: the lane values a user would see.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/DspProgram.h"

using qm::test::DspProgram;

namespace {

// Source text put in front of the code of each case. The inputs come in pairs, a and b float, i
// and j int, d and e double, p and q bool, while y, k and r take the results. The lanes reach edge
// cases: j has a zero divisor and also -1 in the lane where i is the most negative int, and 1e300
// is too large for a float.
const char* const kDeclarations =
    "float a = {1.5, -2, 3.25, 0}, b = {0.5, 4, -1.25, 2}, y;\r\n"
    "int i = {7, 5, -2147483648, -7}, j = {2, 0, -1, 3}, k;\r\n"
    "double d = {1.5, -2, 1e300, 0.25}, e = {2, 3, 2, -4}, r;\r\n"
    "bool p = {true, false, true, false}, q = {true, true, false, false};\r\n";

// C++ copies of the lanes in kDeclarations, for the tests that compute their expectations. Change
// both together, or the computed cases compare against inputs the program does not hold.
const float A[4] = {1.5f, -2, 3.25f, 0}, B[4] = {0.5f, 4, -1.25f, 2};
const std::int32_t I[4] = {7, 5, INT32_MIN, -7}, J[4] = {2, 0, -1, 3};
const double D[4] = {1.5, -2, 1e300, 0.25}, E[4] = {2, 3, 2, -4};

// One lane of a true comparison, 32 set bits. Read as a float this is a NaN, which is unequal even
// to itself, so the cases that expect it use kind 'b'.
constexpr std::uint32_t T = 0xFFFFFFFF;

std::uint32_t FloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }
// A lane expectation from an integer or a bit pattern.
double U(std::uint32_t bits) { return bits; }
// A braced list of doubles rejects a run-time integer as narrowing, so computed ints go through
// this function. A double has 53 bits of precision and holds a 32-bit value exactly.
double S(std::int32_t value) { return value; }

struct Case {
    const char* code;
    char kind;  // 'f' float y, 'b' the bits of y, 'i' int k, 'd' double r
    double lanes[4];
};

void ExpectLanes(const Case& c) {
    SCOPED_TRACE(c.code);
    DspProgram program(std::string(kDeclarations) + c.code);
    // A failed ASSERT leaves this function but not the loop of the calling test, so the later
    // cases still run.
    ASSERT_TRUE(program.Ok()) << program.Error() << "\n" << program.Text();
    program.Run();
    ASSERT_FALSE(program.Faulted()) << program.Text();
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        switch (c.kind) {
            // Comparing bits tells -0.0 from +0.0, which a comparison of floats takes as equal.
            // The expected lane is rounded to float first.
            case 'f': EXPECT_EQ(FloatBits(program.Float("y", lane)), FloatBits(static_cast<float>(c.lanes[lane]))); break;
            // The cast is defined for 0 to 4294967295, so the lanes of a 'b' case have to be
            // written as unsigned patterns.
            case 'b': EXPECT_EQ(program.Bits("y", lane), static_cast<std::uint32_t>(c.lanes[lane])); break;
            case 'i': EXPECT_EQ(program.Int("k", lane), static_cast<std::int32_t>(c.lanes[lane])); break;
            // A true double comparison leaves 64 set bits in r, again a NaN, so doubles are
            // compared as integers too.
            default: EXPECT_EQ(std::bit_cast<std::uint64_t>(program.Double("r", lane)), std::bit_cast<std::uint64_t>(c.lanes[lane]));
        }
    }
}

}  // namespace

TEST(DspTranslateRun, TheExampleOfTwoStreams) {
    const char* source = "streamin a; streamin b; streamout y; y = a + b;";
    DspProgram program(source);
    ASSERT_TRUE(program.Ok()) << program.Error();
    EXPECT_EQ(program.Text(),
              "streamin a, b;\r\nstreamout y;\r\n\r\n// '+' Operator\r\nmovaps xmm0,a;\r\naddps xmm0,b;\r\n\r\n"
              "// Assignment to 'y'\r\nmovaps y,xmm0;\r\n");
    program.Set<float>("a", {1, 2, 3, 4});
    program.Set<float>("b", {10, 20, 30, 40});
    program.Run();
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(program.Float("y", lane), 11.0f * static_cast<float>(lane + 1));
}

TEST(DspTranslateRun, FloatArithmetic) {
    float mixed[4], power[4];
    for (int l = 0; l < 4; ++l) {
        mixed[l] = B[l] - A[l] * (A[l] - B[l]) / 2;
        const float x = A[l] - B[l];
        power[l] = x;
        // Nine multiplications starting from x give the product of ten factors, innermost pair
        // first as in the nested source. The order matters in lane 2, where x is 4.5 and the
        // product no longer fits a float exactly: another order could round to other bits.
        for (int n = 0; n < 9; ++n) power[l] = x * power[l];
    }
    const Case cases[] = {
        {"y = a + b;", 'f', {2, 2, 2, 2}},
        {"y = a - b;", 'f', {1, -6, 4.5, -2}},
        {"y = a * b;", 'f', {0.75, -8, -4.0625, 0}},
        {"y = a / b;", 'f', {3, -0.5, -2.6f, 0}},
        {"y = b - a * (a - b) / 2;", 'f', {mixed[0], mixed[1], mixed[2], mixed[3]}},
        {"y = a; y += b; y *= 2;", 'f', {4, 4, 4, 4}},
        {"y = b; y -= a;", 'f', {-1, 6, -4.5, 2}},
        {"y = 2 - a;", 'f', {0.5, 4, -1.25, 2}},
        {"y = 1 + 2 * 3;", 'f', {7, 7, 7, 7}},
        // Ten factors in flight spill registers to temporaries.
        {"y = (a-b)*((a-b)*((a-b)*((a-b)*((a-b)*((a-b)*((a-b)*((a-b)*((a-b)*(a-b)))))))));", 'f',
         {power[0], power[1], power[2], power[3]}},
    };
    for (const Case& c : cases) ExpectLanes(c);
}

// On an int, ! and ~ both complement the bits, so 7 gives -8. On a bool, - and ! both give the
// logical opposite, which arrives in the float y as 0 or 1.
TEST(DspTranslateRun, NegationAndNot) {
    const Case cases[] = {
        // A variable is computed as 0 - x, so +0.0 stays +0.0; a register flips the sign bit.
        {"y = -a;", 'b', {U(FloatBits(-1.5f)), U(FloatBits(2)), U(FloatBits(-3.25f)), 0}},
        {"y = -(a * 1);", 'b', {U(FloatBits(-1.5f)), U(FloatBits(2)), U(FloatBits(-3.25f)), 0x80000000}},
        {"y = ~a;", 'b', {U(~FloatBits(1.5f)), U(~FloatBits(-2)), U(~FloatBits(3.25f)), T}},
        {"k = -i;", 'i', {-7, -5, INT32_MIN, 7}},
        {"k = ~i;", 'i', {~7, ~5, ~INT32_MIN, ~-7}},
        {"k = !i;", 'i', {~7, ~5, ~INT32_MIN, ~-7}},
        {"y = -p;", 'f', {0, 1, 0, 1}},
        {"y = !p;", 'f', {0, 1, 0, 1}},
    };
    for (const Case& c : cases) ExpectLanes(c);
}

// A true lane has its bits set, which reads as -1 in an int. The case with k{1,3} writes lanes 1
// and 3 alone: lane 0 stays 0 although 7 > 2 holds.
TEST(DspTranslateRun, Comparisons) {
    const Case cases[] = {
        {"y = a < b;", 'b', {0, T, 0, T}},
        {"y = b > a;", 'b', {0, T, 0, T}},
        {"y = a >= b;", 'b', {T, 0, T, 0}},
        {"y = a == 1.5;", 'b', {T, 0, 0, 0}},
        {"y = a != 1.5;", 'b', {0, T, T, T}},
        {"y = (a < b) & a;", 'b', {0, U(FloatBits(-2)), 0, 0}},
        // a + (b < a): the mask of a true lane is a NaN pattern.
        {"y = a + b < a;", 'b', {T, U(FloatBits(-2)), T, 0}},
        {"k = i < j;", 'i', {0, 0, -1, -1}},
        {"k = i >= j;", 'i', {-1, -1, 0, 0}},
        {"k = i == 5;", 'i', {0, -1, 0, 0}},
        {"k = i != j;", 'i', {-1, -1, -1, -1}},
        {"k{1,3} = i > j;", 'i', {0, -1, 0, 0}},
        {"r = d <= e;", 'd', {std::bit_cast<double>(~std::uint64_t{0}), std::bit_cast<double>(~std::uint64_t{0}), 0, 0}},
    };
    for (const Case& c : cases) ExpectLanes(c);
}

TEST(DspTranslateRun, IntArithmeticAndShifts) {
    // Multiplied as unsigned because signed overflow is undefined in C++. Lane 2, the most
    // negative int times -1, wraps back to itself.
    std::int32_t product[4];
    for (int l = 0; l < 4; ++l)
        product[l] = static_cast<std::int32_t>(static_cast<std::uint32_t>(I[l]) * static_cast<std::uint32_t>(J[l]));
    // Here >> shifts in zeros and >>> copies the sign: -7 gives 0x7FFFFFFC and -4. A constant
    // count is taken modulo 256, so 259 shifts by 3, but 40 stays above 31 and leaves just the
    // sign. With a count from j, -1 becomes 31. Between two operands ~ is exclusive or, so 7 ~ 2
    // is 5.
    const Case cases[] = {
        {"k = i * j;", 'i', {S(product[0]), S(product[1]), S(product[2]), S(product[3])}},
        {"k = i + j;", 'i', {9, 5, 2147483647, -4}},
        {"k = i - j;", 'i', {5, 5, -2147483647, -10}},
        // A zero divisor gives 0 and the most negative int divided by -1 gives itself.
        {"k = i / j;", 'i', {3, 0, INT32_MIN, -2}},
        {"k = (i + 0) / (j + 0);", 'i', {3, 0, INT32_MIN, -2}},
        {"k = 100 / j;", 'i', {50, 0, -100, 33}},
        {"k = i << 3;", 'i', {56, 40, 0, -56}},
        {"k = i >> 1;", 'i', {3, 2, 0x40000000, 0x7FFFFFFC}},
        {"k = i >>> 1;", 'i', {3, 2, -1073741824, -4}},
        {"k = i << 259;", 'i', {56, 40, 0, -56}},
        {"k = i >>> 40;", 'i', {0, 0, -1, -1}},
        // A count from an expression goes through cl, of which the processor uses 5 bits.
        {"k = i << j;", 'i', {28, 5, 0, -56}},
        {"k = i >> (j + 1);", 'i', {0, 2, INT32_MIN, 0x0FFFFFFF}},
        {"k = 1 << j;", 'i', {4, 1, INT32_MIN, 8}},
        {"k = i & j;", 'i', {2, 0, INT32_MIN, 1}},
        {"k = i | j;", 'i', {7, 5, -1, -5}},
        {"k = i ~ j;", 'i', {5, 5, 0x7FFFFFFF, -6}},
    };
    for (const Case& c : cases) ExpectLanes(c);
}

TEST(DspTranslateRun, MixedTypes) {
    double spilled[4];
    for (int l = 0; l < 4; ++l) {
        const double x = D[l] - E[l];
        spilled[l] = x;
        // Six factors in all, multiplied from the innermost pair outwards. Lane 0 is -0.5 to the
        // sixth, 0.015625, and lane 2 overflows to infinity.
        for (int n = 0; n < 5; ++n) spilled[l] = x * spilled[l];
    }
    // Conversion to int drops the fraction, and 1e300, which no int can hold, becomes the most
    // negative int. A true bool counts as 1 in a sum, so p + q gives 2 in lane 0, while p & q
    // keeps the mask bits.
    const Case cases[] = {
        {"y = i + a;", 'f', {8.5, 3, static_cast<float>(-2147483648.0f + 3.25f), -7}},
        {"y = i;", 'f', {7, 5, -2147483648.0, -7}},
        {"k = a;", 'i', {1, -2, 3, 0}},
        {"k = a * 1;", 'i', {1, -2, 3, 0}},
        {"r = d * e - d;", 'd', {1.5, -4, 1e300, -1.25}},
        {"r = -d;", 'd', {-1.5, 2, -1e300, -0.25}},
        {"r = a + d;", 'd', {3, -4, 1e300, 0.25}},
        {"r = i;", 'd', {7, 5, -2147483648.0, -7}},
        {"y = d;", 'f', {1.5, -2, std::numeric_limits<float>::infinity(), 0.25}},
        {"k = d;", 'i', {1, -2, INT32_MIN, 0}},
        {"y = p + q;", 'f', {2, 1, 1, 0}},
        {"y = p & q;", 'b', {T, 0, 0, 0}},
        {"k = p + i;", 'i', {8, 5, INT32_MIN + 1, -7}},
        {"r = p;", 'd', {1, 0, 1, 0}},
        {"r = (d-e)*((d-e)*((d-e)*((d-e)*((d-e)*(d-e)))));", 'd', {spilled[0], spilled[1], spilled[2], spilled[3]}},
    };
    for (const Case& c : cases) ExpectLanes(c);
}
