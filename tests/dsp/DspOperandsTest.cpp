// Operand reads: literals, named constants, lane selections and array elements.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <string>

#include "dsp/CDspTranslator.h"
#include "dsp/DspValueType.h"
#include "tests/support/DspCode.h"
#include "tests/support/DspProgram.h"

using qm::test::DspCodeBody;
using qm::test::DspProgram;

// Checks how operands are read, both as generated assembler text and as values after a run. The
// first test compares the whole code body of short programs with lane selections, broadcasts and
// array elements at constant and computed indexes. The literal test stops at the stack entry, and
// the others build a program, run it and read its variables lane by lane. The texts fix
// instruction order and register use, while the runs show which lane of which element arrives
// where.
TEST(DspOperands, SelectionAndBroadcastTexts) {
    struct Case {
        const char* source;
        std::string code;
    };
    // Put in front of each row's statement. The array sizes matter, because a computed index is
    // clamped to size minus one: _F_3 for arr and _F_2 for darr.
    const std::string decl = "float y, x, arr[4]; double d, z, darr[3]; int i; ";
    // Ending shared by rows whose value is already in a register when the assignment starts. A
    // plain variable, as in the first row, is loaded only after the assignment comment, so that
    // row spells out its text.
    const std::string store = "\r\n// Assignment to 'y'\r\nmovaps y,xmm0;\r\n";
    // A double value fills two registers; index 2 is where its upper two lanes are stored.
    const std::string dstore = "\r\n// Assignment to 'z'\r\nmovaps z,xmm0;\r\nmovaps z[2],xmm1;\r\n";
    // Braces keep lanes and clear the others, {0,2,3} giving _m_1011. Parentheses copy one lane
    // everywhere with shuffle byte lane * 85, so (3) gives 255; with both, the copy comes first.
    // An array element takes four lanes: darr[1](1) reads 1 * 4 + 1 = 5. A computed index is
    // clamped as a float, cut to an int and shifted by 4 or 5, for elements of 16 or 32 bytes.
    // Lanes dropped by braces are written as zero, while lanes the target does not take are not
    // written.
    const Case cases[] = {
        {"y = x{0,1,2,3};", "\r\n// Assignment to 'y'\r\nmovaps xmm0,x;\r\nmovaps y,xmm0;\r\n"},
        {"y = x{0,2,3};",
         "\r\n// Deal with channel selection/broadcast of float/int operand 'x'\r\nmovaps xmm0,x;\r\n"
         "andps xmm0,_m_1011; \r\n" + store},
        {"y = x(3);",
         "\r\n// Deal with channel selection/broadcast of float/int operand 'x'\r\nmovaps xmm0,x;\r\n"
         "shufps xmm0,xmm0,255; \r\n" + store},
        {"y = x{1}(0);",
         "\r\n// Deal with channel selection/broadcast of float/int operand 'x'\r\nmovaps xmm0,x;\r\n"
         "shufps xmm0,xmm0,0; \r\nandps xmm0,_m_0100; \r\n" + store},
        {"z = d{1};",
         "\r\n// Deal with channel selection/broadcast of double operand 'd'\r\nxorps xmm0,xmm0;\r\nmovhpd xmm0,d[1];\r\n"
         "xorps xmm1,xmm1;\r\n" + dstore},
        {"z = d{0,2,3};",
         "\r\n// Deal with channel selection/broadcast of double operand 'd'\r\nxorps xmm0,xmm0;\r\nmovlpd xmm0,d[0];\r\n"
         "movlpd xmm1,d[2];\r\nmovhpd xmm1,d[3];\r\n" + dstore},
        {"z = d(3);",
         "\r\n// Deal with channel selection/broadcast of double operand 'd'\r\nmovlpd xmm0,d[3];\r\nmovhpd xmm0,d[3];\r\n"
         "movlpd xmm1,d[3];\r\nmovhpd xmm1,d[3];\r\n" + dstore},
        {"z = darr[2];",
         "\r\n// Array index range check->optimized out\r\n\r\n// Read from 'darr[2]'\r\nmovaps xmm0,darr[8];\r\n"
         "movaps xmm1,darr[10];\r\n" + dstore},
        {"z = darr[1](1);",
         "\r\n// Array index range check->optimized out\r\n"
         "\r\n// Read from 'darr[1]' and deal with channel selection/broadcast of double \r\n"
         "movlpd xmm0,darr[5];\r\nmovhpd xmm0,darr[5];\r\nmovlpd xmm1,darr[5];\r\nmovhpd xmm1,darr[5];\r\n" + dstore},
        {"y = arr[3]{0}(2);",
         "\r\n// Array index range check->optimized out\r\n"
         "\r\n// Read from 'arr[3]' and deal with channel selection/broadcast of float/int\r\nmovaps xmm0,arr[12];\r\n"
         "shufps xmm0,xmm0,170; \r\nandps xmm0,_m_1000; \r\n" + store},
        {"y = arr[x];",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_3;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,4;\r\nmovaps _i_tmp,xmm0;\r\n\r\n// Read from Array 'arr'\r\npush eax;\r\n"
         "mov eax,_i_tmp[0]; mov eax,arr[eax]; mov __f_st1[0],eax;\r\n"
         "mov eax,_i_tmp[1]; mov eax,arr[eax+1]; mov __f_st1[1],eax;\r\n"
         "mov eax,_i_tmp[2]; mov eax,arr[eax+2]; mov __f_st1[2],eax;\r\n"
         "mov eax,_i_tmp[3]; mov eax,arr[eax+3]; mov __f_st1[3],eax;\r\n"
         "pop eax;\r\n\r\n// Assignment to 'y'\r\nmovaps xmm0,__f_st1;\r\nmovaps y,xmm0;\r\n"},
        // The target's lane filter: only lane 1 of the element is read.
        {"y(1) = arr[x]{1,2};",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_3;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,4;\r\nmovaps _i_tmp,xmm0;\r\n\r\n// Read from Array 'arr'\r\npush eax;\r\n"
         "mov eax,_i_tmp[1]; mov eax,arr[eax+1]; mov __f_st1[1],eax;\r\n"
         "pop eax;\r\n\r\n// Broadcast assignment to float/int 'y'\r\nmovaps xmm0,__f_st1;\r\nshufps xmm0,xmm0,85; \r\n"
         "movaps y,xmm0;\r\n"},
        {"z = darr[x]{2};",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_2;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,5;\r\nmovaps _i_tmp,xmm0;\r\n\r\n// Read from Array 'darr'\r\npush eax;\r\n"
         "fldz; dfstp __d_st1[0];\r\nfldz; dfstp __d_st1[1];\r\n"
         "mov eax,_i_tmp[2]; dfld darr[eax+2]; dfstp __d_st1[2];\r\nfldz; dfstp __d_st1[3];\r\n"
         "pop eax;\r\n\r\n// Assignment to 'z'\r\nmovaps xmm0,__d_st1;\r\nmovaps xmm1,__d_st1[2];\r\nmovaps z,xmm0;\r\n"
         "movaps z[2],xmm1;\r\n"},
        {"y = arr[x]{0}(2);",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_3;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,4;\r\nmovaps _i_tmp,xmm0;\r\n\r\n// Read from Array 'arr'\r\npush eax;\r\n"
         "mov eax,_i_tmp[0]; mov eax,arr[eax+2]; mov __f_st1[0],eax;\r\nmov __f_st1[1],0;\r\nmov __f_st1[2],0;\r\n"
         "mov __f_st1[3],0;\r\npop eax;\r\n\r\n// Assignment to 'y'\r\nmovaps xmm0,__f_st1;\r\nmovaps y,xmm0;\r\n"},
    };
    // The comparison is exact, so even a changed comment, blank line or trailing space in the
    // generated text fails a row.
    for (const Case& c : cases) EXPECT_EQ(DspCodeBody(decl + c.source), c.code) << c.source;
}

TEST(DspOperands, LiteralsAreConstantsOfFloatPrecision) {
    struct Case {
        const char* text;
        bool isDouble;
        double value;
    };
    // A float literal is rounded to float and then kept in a double entry: 16777217 is 2^24 + 1,
    // which a float cannot hold, so 16777216 remains. Hex text is taken as a bit pattern, not as a
    // number.
    const Case cases[] = {
        {"0.1", false, static_cast<double>(0.1f)},
        {"0x3f800000", false, 1.0},
        {"-2.5e-1", false, -0.25},
        {"16777217", false, 16777216.0},
        {"0x400921FB54442D18", true, std::numbers::pi},
    };
    for (const Case& c : cases) {
        // A new translator for each row, so index 0 can only be this row's literal.
        CDspTranslator t;
        t.BeginTranslation();
        const std::string text = c.text;
        // The caller chooses the precision; the sixteen-digit pattern needs the double form to
        // keep all of its bits.
        if (c.isDouble)
            t.PushDoubleLiteral(text.data(), text.data() + text.size());
        else
            t.PushFloatLiteral(text.data(), text.data() + text.size());
        const StackItem item = t.GetStackItem(0);
        EXPECT_EQ(item.kind, SI_CONST) << c.text;
        EXPECT_EQ(item.type, DspDouble) << c.text;
        EXPECT_EQ(item.value, c.value) << c.text;
        t.EndTranslation();
    }
}

TEST(DspOperands, NamedConstantsAndTheirValueTexts) {
    struct Case {
        const char* source;
        double value;  // every lane of y, a double
    };
    // A constant reaches the code as the value text of its declaration.
    const Case cases[] = {
        {"y = 0.1;", 0.1},
        {"y = 0x3f800000;", 1.0},
        {"y = 0x400921FB54442D18;", 3.14159},
        {"y = PI;", 3.14159},
        {"y = E;", 2.71828},
        {"y = SQRT2;", 1.41421},
        {"y = DPI + DE + DSQRT2;", 7.27409},
        {"y = _DPI;", std::numbers::pi},
        {"y = _PI;", static_cast<double>(std::numbers::pi_v<float>)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // PI, E, SQRT2 and DPI are also declared as variables holding 7, so a row that read the
        // variable in place of the constant would show it.
        DspProgram program(std::string("double y, PI = 7, E = 7, SQRT2 = 7, DPI = 7, DE, DSQRT2; ") + c.source);
        // A program that was not accepted is not run; the message carries its error and its text.
        ASSERT_TRUE(program.Ok()) << program.Error() << program.Text();
        program.Run();
        for (int l = 0; l < 4; ++l) EXPECT_EQ(program.Double("y", l), c.value) << l;
    }
    // Written before the named constants existed, the names are the variables.
    DspProgram old("#COMPATIBILITY_3_0_8\r\ndouble y, PI = 7; y = PI;");
    ASSERT_TRUE(old.Ok()) << old.Error();
    old.Run();
    EXPECT_EQ(old.Double("y", 0), 7);
}

TEST(DspOperands, ArrayElementsAtComputedIndexes) {
    DspProgram program(
        "float arr[4], y, z, w; double darr[3], d; int i = {0, 1, 5, -1};\r\n"
        "y = arr[i]; z(1) = arr[i + 1]; w = arr[i]{0,3}; d = darr[i * 1.0];\r\n");
    ASSERT_TRUE(program.Ok()) << program.Error() << program.Text();
    // The arrays have no initialiser and must be filled before the run; the last argument is the
    // element. Distinct values expose a wrong lane or element: 300 can only be lane 2 of element
    // 3.
    program.Set<float>("arr", {1, 2, 3, 4}, 0);
    program.Set<float>("arr", {10, 20, 30, 40}, 1);
    // Element 2 is flat because z broadcasts from it: lane 1 of i + 1 is 2.
    program.Set<float>("arr", {7, 7, 7, 7}, 2);
    program.Set<float>("arr", {100, 200, 300, 400}, 3);
    for (int e = 0; e < 3; ++e) program.Set<double>("darr", {0.5 + e, 0.5 + e, 0.5 + e, 0.5 + e}, e);
    program.Run();
    // Lane l reads lane l of the element its own index names; indexes are clamped to 0 .. 3.
    const float y[4] = {1, 20, 300, 4}, w[4] = {1, 0, 0, 4};
    // darr has three elements, so its limit is 2: lane 2 with index 5 reads 2.5, and lane 3 with
    // index -1 reads element 0.
    const double d[4] = {0.5, 1.5, 2.5, 0.5};
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(program.Float("y", l), y[l]);
        EXPECT_EQ(program.Float("z", l), 7);  // lane 1 of element 2, broadcast
        EXPECT_EQ(program.Float("w", l), w[l]);
        EXPECT_EQ(program.Double("d", l), d[l]);
    }
}

TEST(DspOperands, AScalarNamedLikeATwoArgumentFunctionReadsItsLaneAndLeavesNothingBehind) {
    // "min(2)" is first tried as a call; its failed argument must not become the condition.
    DspProgram program("float a = {1, 5, 0, 0}, b = {3, 4, 0, 0}, y, min = {7, 8, 9, 10}; y = a < b ? min(2) : 1;");
    ASSERT_TRUE(program.Ok()) << program.Error() << program.Text();
    program.Run();
    // Only lane 0 has a < b, as 1 < 3. It takes lane 2 of min, which is 9, and the other lanes
    // take 1.
    const float y[4] = {9, 1, 1, 1};
    for (int l = 0; l < 4; ++l) EXPECT_EQ(program.Float("y", l), y[l]) << l;
}
