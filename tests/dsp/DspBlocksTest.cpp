// Hop, loop and stage blocks and the conditional expression.
#include <gtest/gtest.h>

#include <string>

#include "dsp/DspTranslate.h"
#include "tests/support/DspCode.h"
#include "tests/support/DspProgram.h"

using qm::test::DspCodeBody;
using qm::test::DspProgram;

namespace {

// The expected code of "y = 1;", shared as the body of several blocks below. The tests look at
// blocks and conditionals from three sides: the exact translated text, the result of a translation
// that fails, and the values left after running a program. The text cases pin down labels, stack
// use and folding, and the run cases show how often and in which order the bodies execute.
const std::string kStoreOne = "\r\n// Assignment to 'y'\r\nmovaps xmm0,_F_1;\r\nmovaps y,xmm0;\r\n";

}  // namespace

TEST(DspBlocks, BlockTexts) {
    struct Case {
        const char* source;
        std::string code;
    };
    // Hop masks ecx with its length minus one, 3 for hop(4), and skips the body unless the result
    // is 0. The skip lands before pop eax, so the stack is balanced on both paths. Loops save eax
    // around the body because it holds the remaining count, and test after the body, so one pass
    // is certain. loop(1) therefore needs no loop code. A closing stage returns to stage2.
    // Conditionals use the comparison mask: the inverted mask keeps the second value, the mask
    // itself the first, and orps joins them.
    const Case cases[] = {
        {"float y; hop(4) { y = 1; }",
         "\r\n// Hop {\r\npush eax;\r\nmov eax,3;\r\nand eax,ecx;\r\njnz hop13;\r\n" + kStoreOne +
             "hop13:\r\npop eax;\r\n// } Hop\r\n"},
        {"float y; loop(1) { y = 1; }", kStoreOne},
        {"float y; loop(0x10) { y = 1; }",
         "\r\n// Loop (0x10) {\r\npush eax;\r\nmov eax,0x10;\r\nloop20:\r\npush eax;\r\n" + kStoreOne +
             "pop eax;\r\ndec eax;\r\njg loop20; \r\npop eax;\r\n// } Loop\r\n"},
        {"float y, n; loop(n) { }",
         "\r\n// Loop (using term) {\r\npush eax;\r\nmovaps xmm0,n;\r\nminps xmm0,_F_32768;\r\nmovaps _f_tmp,xmm0;\r\n"
         "fld _f_tmp[0]; fistp _f_tmp[0];\r\nmov eax,_f_tmp[0];\r\nloop20:\r\npush eax;\r\n"
         "pop eax;\r\ndec eax;\r\njg loop20; \r\npop eax;\r\n// } Loop\r\n"},
        {"float y; stage(0) { y = 1; } stage(0x3) { }", "stage0;\r\n" + kStoreOne + "stage2;\r\nstage3;\r\nstage2;\r\n"},
        {"float y, c, a, b; y = c ? a : b;",
         "\r\n// Conditional\r\nmovaps xmm0,_F_0XFFFFFFFF;\r\nxorps xmm0,c;\r\nandps xmm0,b;\r\nmovaps xmm1,c;\r\n"
         "andps xmm1,a;\r\norps xmm1,xmm0;\r\n\r\n// Assignment to 'y'\r\nmovaps y,xmm1;\r\n"},
        {"float y, a, b; y = a < b ? a : b;",
         "\r\n// Comparison\r\nmovaps xmm0,a;\r\ncmpps xmm0,b,1;\r\n"
         "\r\n// Conditional\r\nmovaps xmm1,_F_0XFFFFFFFF;\r\nxorps xmm1,xmm0;\r\nandps xmm1,b;\r\nandps xmm0,a;\r\n"
         "orps xmm0,xmm1;\r\n\r\n// Assignment to 'y'\r\nmovaps y,xmm0;\r\n"},
        {"float y; y = (1 < 2) ? 3 : 4;",
         "\r\n// Comparison -> optimized out\r\n// Conditional -> optimized out\r\n// Assignment to 'y'\r\n"
         "movaps xmm0,_F_3;\r\nmovaps y,xmm0;\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(DspCodeBody(c.source), c.code) << c.source;
}

TEST(DspBlocks, AConstantConditionWithValuesThatAreNotConstantFailsTheTranslation) {
    // The condition can be decided during translation, but a is known only when the program runs,
    // so the expression can't be folded into one constant.
    const DspTranslation result = TranslateDspCodeWithReport("#COMPATIBILITY_3_0_8\r\nfloat y, a; y = 1 ? a : 2;");
    EXPECT_FALSE(result.succeeded);
    EXPECT_STREQ(result.text.GetString(), "#COMPATIBILITY_3_0_8\r\n");
    EXPECT_STREQ(result.error.GetString(),
                 "DSP code internal error: Conditional with a constant condition and values that are not constant");
    // The next translation starts from empty state.
    EXPECT_STREQ(TranslateDspCode("float y; y = 1;").GetString(),
                 "float y, _F_1=1;\r\n\r\n// Assignment to 'y'\r\nmovaps xmm0,_F_1;\r\nmovaps y,xmm0;\r\n");
}

TEST(DspBlocks, HopsRunOnEveryNthSample) {
    DspProgram program("int c, d; hop(4) { c += 1; hop(2) { d += 1; } } ");
    ASSERT_TRUE(program.Ok()) << program.Error();
    // Nine samples starting at 0: c counts at 0, 4 and 8. The inner hop tests the same sample
    // position instead of counting its own entries, so d also rises at all three; a counter of
    // entries would give 2.
    program.Run(9, 0);  // samples 0 to 8
    EXPECT_EQ(program.Int("c", 0), 3);
    EXPECT_EQ(program.Int("d", 3), 3);
    // The range holds no multiple of 4, and c keeps its value from the previous run.
    program.Run(3, 9);  // 9 to 11
    EXPECT_EQ(program.Int("c", 2), 3);
}

TEST(DspBlocks, LoopsRepeatTheirBody) {
    struct Case {
        const char* count;
        int passes;
    };
    // With n = 2 in lane 0, 2.5 rounds to 2 and 3.5 to 4. The count -3.5 still gives one pass
    // since the test follows the body, and 100000 is cut to 32768. The last row relies on z being
    // 0, where the cosine is 1.
    const Case cases[] = {
        {"1", 1}, {"3", 3}, {"0x10", 16}, {"n", 2},
        // A count from an expression: lane 0, at most 32768, rounded to even, at least one pass.
        {"n + 0.5", 2}, {"n + 1.5", 4}, {"n - 5.5", 1}, {"n * 0", 1}, {"n * 50000", 32768}, {"n + 0.5 - 0.5 * 2", 2},
        {"cos1(z) * 3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The statement before the loop selects lane 3; the count still computes lane 0.
        DspProgram program(std::string("float n = {2, 7, 7, 7}, z, y; int k; y(3) = 1; loop(") + c.count +
                           ") { k += 1; }");
        ASSERT_TRUE(program.Ok()) << program.Error() << program.Text();
        program.Run();
        EXPECT_EQ(program.Int("k", 0), c.passes);
        EXPECT_EQ(program.Int("k", 3), c.passes);
    }
    // Fails if the inner loop destroys the outer count: 3 times 4 passes make 12.
    DspProgram nested("int k, j; loop(3) { loop(4) { k += 1; } j += 1; }");
    ASSERT_TRUE(nested.Ok()) << nested.Error();
    nested.Run();
    EXPECT_EQ(nested.Int("k", 1), 12);
    EXPECT_EQ(nested.Int("j", 1), 3);
}

TEST(DspBlocks, StagesRunInitEarlyDefaultAndLate) {
    DspProgram program(
        "float y, z, a, b; stage(0) { y = 5; } z = z + 1; stage(3) { a = b * 2; } b = 1; stage(1) { b = 10; }");
    ASSERT_TRUE(program.Ok()) << program.Error();
    // Read before the first Run: stage(0) has already set y, while z shows that the default code
    // has not run yet.
    EXPECT_EQ(program.Float("y", 0), 5);
    EXPECT_EQ(program.Float("z", 0), 0);
    program.Run(2);
    EXPECT_EQ(program.Float("z", 1), 2);
    // For a sample, stage(1) sets b to 10, the default code then sets it to 1, and stage(3)
    // computes a = 1 * 2. In the order of the text, the second sample would have given a = 20.
    EXPECT_EQ(program.Float("a", 2), 2);
    EXPECT_EQ(program.Float("b", 3), 1);
}

TEST(DspBlocks, ConditionalsBlend) {
    // The lanes are chosen to mix outcomes within one statement: a < b holds in lanes 0 and 3 and
    // fails in 1 and 2. Lane 2 compares equal values, so the strict comparison must take the
    // second branch, visible as w = 2 and m = 3.
    DspProgram program(
        "float a = {1, 5, -2, 0}, b = {3, 4, -2, 1}, y, w; int i = {10, 20, 30, 40}, j = {1, 2, 3, 4}, k, m;\r\n"
        "double d = {1, 5, -2, 0}, e = {3, 4, -2, 1}, r;\r\n"
        "y = a < b ? a : b; k = i > 15 ? i : j; m = (a < b) ? i : j; r = d < e ? d : e; w = a < b ? 1 : 2;\r\n");
    ASSERT_TRUE(program.Ok()) << program.Error() << program.Text();
    program.Run();
    const float y[4] = {1, 4, -2, 0}, w[4] = {1, 2, 2, 1};
    const int k[4] = {1, 20, 30, 40}, m[4] = {10, 2, 3, 40};
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(program.Float("y", l), y[l]);
        EXPECT_EQ(program.Int("k", l), k[l]);
        EXPECT_EQ(program.Int("m", l), m[l]);
        // d and e hold the same numbers as a and b, so the double blend must agree with the float
        // one.
        EXPECT_EQ(program.Double("r", l), static_cast<double>(y[l]));
        EXPECT_EQ(program.Float("w", l), w[l]);
    }
}
