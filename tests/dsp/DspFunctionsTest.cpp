// The built-in functions and the modulo and power operators: their code and the lanes it gives.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "asm/WaveTable.h"
#include "tests/support/DspCode.h"
#include "tests/support/DspProgram.h"

using qm::test::DspCodeBody;
using qm::test::DspProgram;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// One statement and the values it must leave in the four lanes of its target. The kind selects
// both the variable that is read and how strictly it is compared.
struct Case {
    const char* code;
    char kind;  // 'f' float y, 'i' int k, 'd' double r, 'n' float y within 1e-5 relative
    // A double holds each float and each 32-bit integer exactly, so one array serves all kinds.
    double lanes[4];
};

// Runs the statements after declarations that name their inputs' lanes.
void ExpectLanes(const std::string& declarations, const Case& c) {
    SCOPED_TRACE(c.code);
    DspProgram program(declarations + c.code);
    // ASSERT leaves only this helper, so the cases after a broken one still run.
    ASSERT_TRUE(program.Ok()) << program.Error() << "\n" << program.Text();
    program.Run();
    // Checked before any lane is read, because after a fault the variables would not hold the
    // statement's result.
    ASSERT_FALSE(program.Faulted());
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        const double expected = c.lanes[lane];
        switch (c.kind) {
            case 'f':
                // Bits are compared instead of values, so -0.0 and 0.0 count as different.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(program.Float("y", lane)),
                          std::bit_cast<std::uint32_t>(static_cast<float>(expected)));
                break;
            // The fixed part, 1e-6, keeps the tolerance above zero when the expected value is 0,
            // as for the logarithm of 1.
            case 'n': EXPECT_NEAR(program.Float("y", lane), expected, 1e-5 * std::fabs(expected) + 1e-6); break;
            case 'i': EXPECT_EQ(program.Int("k", lane), static_cast<std::int32_t>(expected)); break;
            default:
                // NaN needs a test of its own, since no distance to it is ever within a tolerance.
                // For other doubles the tolerance is purely relative, so an expected 0 has to be
                // met exactly.
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(program.Double("r", lane)));
                else
                    EXPECT_NEAR(program.Double("r", lane), expected, 1e-12 * std::fabs(expected));
        }
    }
}

// Widens a 32-bit value to the double that the lanes hold; this loses nothing, even for INT32_MIN.
double S(std::int32_t value) { return value; }

}  // namespace

TEST(DspFunctions, RoundingFunctions) {
    // The inputs mix signs and include halves, where the rounding functions differ: -1.5 gives -2
    // for floor and -1 for ceil and int. The whole numbers must come through unchanged.
    const std::string decl =
        "float x = {-1.5, 1.5, 2, -0.25}, h = {2.5, -2.5, 1.5, 0.4}, y; int k, i = {7, -7, 0, 3};\r\n"
        "double d = {-1.5, 1.5, 2, -0.25}, dh = {2.5, -2.5, 1.5, 0.4}, r; bool p = {true, false, true, false};\r\n";
    // Several cases join two calls in one result. floor(-1.5) + ceil(1.5) * 10 is -2 + 20 = 18,
    // and floor(i) + ceil(i) must be twice i. A bool counts as 1 or 0. bool(x - 2) is 0 only in
    // lane 2, where x is exactly 2.
    const Case cases[] = {
        {"k = floor(x);", 'i', {-2, 1, 2, -1}},
        {"k = ceil(x);", 'i', {-1, 2, 2, 0}},
        {"k = floor(d);", 'i', {-2, 1, 2, -1}},
        {"k = ceil(d);", 'i', {-1, 2, 2, 0}},
        {"k = floor(i) + ceil(i);", 'i', {14, -14, 0, 6}},
        {"k = floor(p);", 'i', {1, 0, 1, 0}},
        {"k = floor(-1.5) + ceil(1.5) * 10;", 'i', {18, 18, 18, 18}},
        // At run time the processor rounds halves to even; a constant folds away from zero.
        {"k = round(h);", 'i', {2, -2, 2, 0}},
        {"k = rndint(dh);", 'i', {2, -2, 2, 0}},
        {"k = round(2.5);", 'i', {3, 3, 3, 3}},
        {"k = round(p);", 'i', {1, 0, 1, 0}},
        {"k = int(x);", 'i', {-1, 1, 2, 0}},
        {"k = trunc(d);", 'i', {-1, 1, 2, 0}},
        {"k = int(-3.7);", 'i', {-3, -3, -3, -3}},
        {"y = float(i);", 'f', {7, -7, 0, 3}},
        {"r = double(x);", 'd', {-1.5, 1.5, 2, -0.25}},
        {"y = bool(x - 2);", 'f', {1, 1, 0, 1}},
    };
    // Each case is compiled and run as its own program, so no value carries over from one to the
    // next.
    for (const Case& c : cases) ExpectLanes(decl, c);
}

TEST(DspFunctions, SignAbsSqrtMaxMin) {
    // The lanes hold the edge values: both zeros, and for int the lowest value, which has no
    // positive counterpart.
    const std::string decl =
        "float x = {-0.0, 0, -5, 3}, z = {1, -1, -6, 4}, y; int k, i = {-2147483648, -5, 0, 7}, j = {3, -6, 0, 8};\r\n"
        "double d = {-0.0, 2, -2, 16}, r;\r\n";
    // sign goes by the sign bit and never gives 0: -0.0 gives -1 and 0 gives 1, so sign(-0.0) +
    // sign(0) * 10 is 9. abs leaves INT32_MIN as it is. The product i * i wraps to 0 in lane 0,
    // hence the root 0 there. For max(i, j) in lane 0, -2147483648 - 3 wraps to 2147483645, which
    // is positive, so i counts as the larger. In the last case max gives 1 and min gives 2,
    // together 3.
    const Case cases[] = {
        {"y = sign(x);", 'f', {-1, 1, -1, 1}},
        {"y = sign(-0.0) + sign(0) * 10;", 'f', {9, 9, 9, 9}},
        {"k = sign(i);", 'i', {-1, -1, 1, 1}},
        {"r = sign(d);", 'd', {-1, 1, -1, 1}},
        {"k = abs(i);", 'i', {S(INT32_MIN), 5, 0, 7}},
        {"y = abs(x);", 'f', {0, 0, 5, 3}},
        {"r = abs(d);", 'd', {0, 2, 2, 16}},
        {"y = sqrt(i * i);", 'n', {0, 5, 0, 7}},
        {"r = sqrt(abs(d));", 'd', {0, std::sqrt(2.0), std::sqrt(2.0), 4}},
        {"y = max(x, z);", 'f', {1, 0, -5, 4}},
        {"y = min(x, z);", 'f', {-0.0, -1, -6, 3}},
        {"y = max(x, 2);", 'f', {2, 2, 2, 3}},
        // Int lanes decide by the sign of the 32-bit difference, which wraps for lane 0.
        {"k = max(i, j);", 'i', {S(INT32_MIN), -5, 0, 8}},
        {"k = min(i, j);", 'i', {3, -6, 0, 7}},
        {"r = max(d, 1);", 'd', {1, 2, 1, 16}},
        {"y = max(1, 0x7fc00000) + min(2, 3);", 'f', {3, 3, 3, 3}},
    };
    for (const Case& c : cases) ExpectLanes(decl, c);
}

TEST(DspFunctions, ModuloAndPower) {
    // Lanes 2 and 3 of i and j, 7 by 0 and the lowest int by -1, are the two divisions that make
    // the processor's integer division fault. The program has to end normally with 0 in both.
    const std::string decl =
        "float x = {7.5, -7.5, 1, 5}, b = {4, 2, 0.25, 9}, y;\r\n"
        "int k, i = {7, -7, 7, -2147483648}, j = {3, 3, 0, -1}, base = {2, 3, -2, 1}, n = {10, 0, 3, -5};\r\n"
        "int nb = {2, -1, -1, 0}, ne = {-1, -3, -2, -1};\r\n"
        "double d = {7.5, -7.5, 1, 5}, db = {4, 2, 0.25, 9}, r;\r\n";
    // The same operation is tried on plain variables and on computed operands such as i + 0, which
    // reach the operator as results of other code. The remainder keeps the sign of the left
    // operand: -7.5 % 2 is -1.5. For base ^ n the lanes give 2^10 = 1024, 3^0 = 1, (-2)^3 = -8 and
    // 1^-5 = 1.
    const Case cases[] = {
        {"k = i % j;", 'i', {1, -1, 0, 0}},
        {"k = (i + 0) % (j + 0);", 'i', {1, -1, 0, 0}},
        {"y = x % 2;", 'f', {1.5, -1.5, 1, 1}},
        {"y = (x * 1) % 2;", 'f', {1.5, -1.5, 1, 1}},
        {"r = d % 2;", 'd', {1.5, -1.5, 1, 1}},
        {"k = -7 % 3;", 'i', {-1, -1, -1, -1}},
        {"k = base ^ n;", 'i', {1024, 1, -8, 1}},
        {"k = pow(base * 1, n + 0);", 'i', {1024, 1, -8, 1}},
        // A negative exponent ends: 1 and -1 keep their powers, other bases give 0.
        {"k = nb ^ ne;", 'i', {0, -1, 1, 0}},
        {"y = b ^ 0.5;", 'n', {2, std::sqrt(2.0), 0.5, 3}},
        {"y = pow(2, x);", 'n', {std::pow(2.0, 7.5), std::pow(2.0, -7.5), 2, 32}},
        {"r = db ^ 0.5;", 'd', {2, std::sqrt(2.0), 0.5, 3}},
        {"y = 2 ^ 0.5;", 'n', {std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0)}},
    };
    for (const Case& c : cases) ExpectLanes(decl, c);
}

TEST(DspFunctions, PeriodicExponentialAndLogarithms) {
    // Expected values are read from the table itself, so sin1 and cos1 can be compared bit for bit
    // without allowing for the table's own rounding.
    const float* sine = GetSineTable();
    const std::string decl = "float x = {-0.25, 0, 0.125, 0.5}, e = {0, 1, -1, 2}, l = {1, 8, 100, 0.5}, y;\r\n";
    // For x = -0.25 the product is -16384, whose low 16 bits are 49152; adding the quarter for
    // cos1 gives 0. For x = 0.5 cos1 reaches 32768 + 16384 = 49152. tan1 divides the two entries:
    // in lane 0 its argument is -0.125, so it takes 57344 for the sine and 8192 for the cosine.
    // The logarithm cases include 1, where the result must be 0.
    const Case cases[] = {
        // One period per unit: the low 16 bits of x * 65536 index the table, a quarter more for cos1.
        {"y = sin1(x);", 'f', {sine[49152], sine[0], sine[8192], sine[32768]}},
        {"y = cos1(x);", 'f', {sine[0], sine[16384], sine[24576], sine[49152]}},
        {"y = tan1(x * 0.5);", 'n', {sine[57344] / sine[8192], 0, sine[4096] / sine[20480], sine[16384] / sine[32768]}},
        {"y = exp(e);", 'n', {1, std::exp(1.0), std::exp(-1.0), std::exp(2.0)}},
        {"y = exp(e * 1);", 'n', {1, std::exp(1.0), std::exp(-1.0), std::exp(2.0)}},
        {"y = ln(l);", 'n', {0, std::log(8.0), std::log(100.0), std::log(0.5)}},
        {"y = log2(l * 1);", 'n', {0, 3, std::log2(100.0), -1}},
        {"y = log10(l);", 'n', {0, std::log10(8.0), 2, std::log10(0.5)}},
        {"y = log10(100) + sin1(0.25);", 'n', {3, 3, 3, 3}},
    };
    for (const Case& c : cases) ExpectLanes(decl, c);
}

TEST(DspFunctions, X87SequencesAsWritten) {
    // The target takes lane 3 alone, so only that lane's block should be written.
    const std::string exp = DspCodeBody("float y, x; y(3) = exp(x);");
    // The power is computed as 2 to (x times the base-2 logarithm of the base). f2xm1 accepts only
    // exponents from -1 to 1, so the exponent is split: frndint gives a whole part, f2xm1 handles
    // the remainder, fscale applies the whole part and fmul joins the two.
    EXPECT_NE(exp.find("\r\n// 'Exp' Function\r\nmovaps xmm0,_F_2P71828183;\r\nmovaps _f_tmp,xmm0;\r\nmovaps xmm0,x;\r\n"
                       "movaps _f_tmp2,xmm0;\r\n\r\n"
                       "\t// SSE Channel 4\r\n\tfld _f_tmp2[3];\r\n\tfld _f_tmp[3];\r\n\tfyl2x;\r\n\tfld st(0);\r\n"
                       "\tfld _F_0P5[3];\r\n\tfsub;\r\n\tfrndint;\r\n\tfxch;\r\n\tfld st(1);\r\n\tfsub;\r\n\tf2xm1;\r\n"
                       "\tfld1;\r\n\tfadd;\r\n\tfxch;\r\n\tfld1;\r\n\tfscale;\r\n\tfstp st(1);\r\n\tfmul;\r\n"
                       "\tfstp _f_tmp3[3];\r\n\r\nmovaps xmm0,_f_tmp3;\r\n"),
              std::string::npos)
        << exp;
    // Channels count from 1 in the comments and from 0 in the operands, so lane 3 appears as
    // channel 4.
    EXPECT_EQ(exp.find("SSE Channel 1"), std::string::npos);

    const std::string pow = DspCodeBody("double y, a, b; y{1} = a ^ b;");
    // The exponent b is loaded before the base a, because fyl2x multiplies the second stack entry
    // by the logarithm of the top one. Doubles follow the same steps with their own load and store
    // and a constant of their own type.
    EXPECT_NE(pow.find("\t// SSE Channel 2\r\n\tdfld b[1];\r\n\tdfld a[1]; \r\n\tfyl2x;\r\n\tfld st(0);\r\n"
                       "\tdfld _D_0P5[1];\r\n\tfsub;\r\n\tfrndint;\r\n\tfxch;\r\n\tfld st(1);\r\n\tfsub;\r\n\tf2xm1;\r\n"
                       "\tfld1;\r\n\tfadd;\r\n\tfxch;\r\n\tfld1;\r\n\tfscale;\r\n\tfstp st(1);\r\n\tfmul;\r\n"
                       "\tdfstp __d_st1[1];\r\n\r\n"),
              std::string::npos)
        << pow;

    // Every int power lane has a label of its own.
    const std::string ints = DspCodeBody("int k, a, b; k = a ^ b + (a ^ 2);");
    // A set, because a label appears both where it is defined and where it is jumped to, and must
    // count once.
    std::set<std::string> labels;
    for (std::size_t at = ints.find("_pow"); at != std::string::npos; at = ints.find("_pow", at + 1)) {
        // The search starts behind the 4 characters of "_pow", so that its own underscore is not
        // taken for the end of the label.
        const std::size_t end = ints.find_first_of("_:;", at + 4);
        labels.insert(ints.substr(at, end - at));
    }
    // Two int powers of four lanes each need 8 labels. A shared one would let a lane jump into the
    // code of another.
    EXPECT_EQ(labels.size(), 8u) << ints;

    // Only the lane the target takes is looked up, once per target section.
    const std::string sine = DspCodeBody("float y, x; y(2) = sin1(x);");
    // The table index is read from _f_tmp[2] into ecx, and the value found goes back to the same
    // place. ecx is saved around both target sections, and the 64-bit section also saves the
    // register it uses for the table's address.
    EXPECT_NE(sine.find("push ecx;\r\n\r\nx86_64;\r\n\tpush eax;\r\n"
                        "\tmov ecx,_f_tmp[2]; mov rax,sine; fld [ecx*4+rax];fstp _f_tmp[2]; \r\n\tpop eax;\r\n\r\n"
                        "x86_32;\r\n\tmov ecx,_f_tmp[2]; fld [ecx*4+sine]; fstp _f_tmp[2]; \r\n\r\nx86;\r\npop ecx;\r\n"),
              std::string::npos)
        << sine;
    const std::string cosine = DspCodeBody("float y, x; y = cos1(x);");
    // The quarter period is added before the index is cut to 16 bits, so a sum past the end wraps
    // to the start: for 0.75, 49152 + 16384 = 65536 becomes 0.
    EXPECT_NE(cosine.find("addps xmm0,_F_16384;\r\ncvttps2dq xmm0,xmm0;\r\npand xmm0,_I_65535;\r\n"), std::string::npos);
    // With all lanes wanted the lookup runs up to index 3.
    EXPECT_NE(cosine.find("\tmov ecx,_f_tmp[3]; \tmov rax,sine; fld [ecx*4+rax];\tfstp _f_tmp[3];\r\n"), std::string::npos);

    // tan1 of a register copies it first, because sin1 overwrites the register.
    const std::string tan = DspCodeBody("float y, x; y = tan1(x * 2);");
    EXPECT_NE(tan.find("\r\n// 'Tan' Function {\r\nmovaps xmm1,xmm0;\r\n\r\n// 'Sin' Function"), std::string::npos) << tan;
    EXPECT_NE(tan.find("// } 'Tan' Function\r\n"), std::string::npos);
}

TEST(DspFunctions, ConstantArgumentsFold) {
    struct Text {
        const char* source;
        const char* code;
    };
    // A conversion that changes nothing, such as float of a float or floor of an int, folds away
    // just like a call with constant arguments, although its operand is a variable. For tan1 the
    // note follows the opening brace of its heading, so the sine and cosine parts do not appear
    // there.
    const Text cases[] = {
        {"y = abs(-2);", "\r\n// 'Abs' Function -> optimized out"},
        {"y = float(y);", "\r\n// 'Float' Function -> optimized out"},
        {"k = floor(k);", "\r\n// 'Floor' Function -> optimized out"},
        {"k = round(k);", "\r\n// 'RndInt' Function -> optimized out"},
        {"y = tan1(0.125);", "\r\n// 'Tan' Function { -> optimized out"},
        {"y = log10(100);", "\r\n// 'Log10' Function -> optimized out"},
        {"y = max(1, 2);", "\r\n// 'Max' Function -> optimized out"},
    };
    for (const Text& c : cases) {
        // Both a float and an int are declared, so each source can assign to the type it needs.
        const std::string body = DspCodeBody(std::string("float y; int k; ") + c.source);
        // Only the start is compared, because the code that stores the result follows it.
        EXPECT_EQ(body.substr(0, std::string(c.code).size()), c.code) << body;
    }
    // cos1 of a quarter folds in double precision, not to exactly 0.
    DspProgram program("double r; r = cos1(0.25);");
    ASSERT_TRUE(program.Ok()) << program.Error();
    program.Run();
    // A quarter turn has no exact double, so its cosine comes out near 6e-17. Both limits together
    // show a double-precision result: not exactly zero, yet below 1e-15.
    EXPECT_NE(program.Double("r", 0), 0.0);
    EXPECT_LT(std::fabs(program.Double("r", 0)), 1e-15);
}
