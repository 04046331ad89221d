// Assignment statements: the store forms, array elements and the index range check.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/DspCode.h"
#include "tests/support/DspProgram.h"

using qm::test::DspCodeBody;
using qm::test::DspProgram;

namespace {

// Builds the expected text for code that handles the four lanes one by one; the tests below use it
// in two ways of checking assignments. StoreForms compares the translated text exactly, while the
// other two tests run the translated program and look at the stored values. The format is repeated
// for lanes 0 to 3 with each # replaced by the lane number, so "dfstp d[#];" becomes d[0] to d[3].
std::string Lanes(const char* format) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        std::string line = format;
        for (std::size_t at; (at = line.find('#')) != std::string::npos;) line.replace(at, 1, std::to_string(i));
        // Lane 0 is written without an offset in the translated code. This must follow the #
        // replacement, which is what turns [eax+#] into [eax+0].
        for (std::size_t at; (at = line.find("[eax+0]")) != std::string::npos;) line.replace(at, 7, "[eax]");
        text += line;
    }
    return text;
}

}  // namespace

TEST(DspAssignments, StoreForms) {
    struct Case {
        const char* source;
        std::string code;
    };
    // The array sizes set the clamp limits seen below: a[4] is limited to index 3 and da[3] to
    // index 2.
    const std::string decl = "float y, x, a[4]; double d, e, da[3]; int i; ";
    // A broadcast within one register uses shufps with 170, binary 10101010, which picks lane 2
    // for all four places. Selected lanes are copied singly so that the others keep their values,
    // and a computed value is first spilled to a _tmp variable, where its lanes can be addressed.
    // Doubles take two registers, hence the second store at offset +2. Constant indexes are
    // clamped and truncated during translation: 7.5 becomes 3 and offset 12, -2 becomes 0.
    // Computed indexes are shifted into byte offsets, by 4 for 16-byte float elements and by 5 for
    // 32-byte double elements.
    const Case cases[] = {
        {"y = x;", "\r\n// Assignment to 'y'\r\nmovaps xmm0,x;\r\nmovaps y,xmm0;\r\n"},
        {"y += x;", "\r\n// '+' Operator\r\nmovaps xmm0,y;\r\naddps xmm0,x;\r\n\r\n// Assignment to 'y'\r\nmovaps y,xmm0;\r\n"},
        {"y{0,1,2,3} = x;", "\r\n// Assignment to 'y'\r\nmovaps xmm0,x;\r\nmovaps y,xmm0;\r\n"},
        {"y(2) = x;",
         "\r\n// Broadcast assignment to float/int 'y'\r\nmovaps xmm0,x;\r\nshufps xmm0,xmm0,170; \r\nmovaps y,xmm0;\r\n"},
        {"y{0,2} = x;",
         "\r\n// Broadcast/Selective assignment to float/int 'y'\r\npush eax;\r\nmov eax,x[0]; mov y[0],eax;\r\n"
         "mov eax,x[2]; mov y[2],eax;\r\npop eax;\r\n"},
        {"y{0,2,3}(1) = x * 2;",
         "\r\n// '*' Operator\r\nmovaps xmm0,x;\r\nmulps xmm0,_F_2;\r\n"
         "\r\n// Broadcast/Selective assignment to float/int 'y'\r\nmovaps _f_tmp,xmm0;\r\npush eax;\r\n"
         "mov eax,_f_tmp[1]; mov y[0],eax;\r\nmov eax,_f_tmp[1]; mov y[2],eax;\r\nmov eax,_f_tmp[1]; mov y[3],eax;\r\n"
         "pop eax;\r\n"},
        {"d(1) = e;", "\r\n// Broadcast/Selective assignment to double 'd'\r\n" + Lanes("dfld e[1]; dfstp d[#];\r\n")},
        {"d{3} = d + e;",
         "\r\n// '+' Operator\r\nmovaps xmm0,d;\r\nmovaps xmm1,d[2];\r\naddpd xmm0,e;\r\naddpd xmm1,e[2];\r\n"
         "\r\n// Broadcast/Selective assignment to double 'd'\r\nmovaps _d_tmp,xmm0;\r\nmovaps _d_tmp[2],xmm1;\r\n"
         "dfld _d_tmp[3]; dfstp d[3];\r\n"},
        {"d = x;",
         "\r\n// -> Cast operand to double \r\ncvtps2pd xmm0,x;\r\ncvtps2pd xmm1,x[2];\r\n"
         "\r\n// Assignment to 'd'\r\nmovaps d,xmm0;\r\nmovaps d[2],xmm1;\r\n"},
        // An element at a constant index: the lane offset is four scalars per element.
        {"a[2] = x;", "\r\n// Array index range check->optimized out\r\n\r\n// Assignment to 'a[2]'\r\nmovaps xmm0,x;\r\n"
                      "movaps a[8],xmm0;\r\n"},
        {"a[7.5] = x;", "\r\n// Array index range check->optimized out\r\n\r\n// Assignment to 'a[3]'\r\nmovaps xmm0,x;\r\n"
                        "movaps a[12],xmm0;\r\n"},
        {"a[-2] += x;", "\r\n// Array index range check->optimized out\r\n\r\n// '+' Operator\r\nmovaps xmm0,a;\r\naddps xmm0,x;\r\n"
                        "\r\n// Assignment to 'a'\r\nmovaps a,xmm0;\r\n"},
        {"a[1] += 1;", "\r\n// Array index range check->optimized out\r\nmovaps xmm0,a[4];\r\n\r\n// '+' Operator\r\n"
                       "addps xmm0,_F_1;\r\n\r\n// Assignment to 'a[1]'\r\nmovaps a[4],xmm0;\r\n"},
        {"da[1] = e;", "\r\n// Array index range check->optimized out\r\n\r\n// Assignment to 'da[1]'\r\nmovaps xmm0,e;\r\n"
                       "movaps xmm1,e[2];\r\nmovaps da[4],xmm0;\r\nmovaps da[6],xmm1;\r\n"},
        {"a[x] = y;",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_3;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,4;\r\nmovaps _i_idx,xmm0;\r\npush eax;\r\n"
         "\r\n// Assign to Array 'a'\r\npush ecx;\r\n" +
             Lanes("mov eax,_i_idx[#]; mov ecx,y[#]; mov a[eax+#],ecx;\r\n") + "pop ecx;\r\npop eax;\r\n"},
        {"a[x](3) = y;",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_3;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,4;\r\nmovaps _i_idx,xmm0;\r\npush eax;\r\n"
         "\r\n// Assign to Array 'a'\r\npush ecx;\r\n" +
             Lanes("mov eax,_i_idx[#]; mov ecx,y[3]; mov a[eax+#],ecx;\r\n") + "pop ecx;\r\npop eax;\r\n"},
        // A double array moves its lanes through the x87 unit and needs no ecx.
        {"da[x] = e;",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_2;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,5;\r\nmovaps _i_idx,xmm0;\r\npush eax;\r\n"
         "\r\n// Assign to Array 'da'\r\n" +
             Lanes("mov eax,_i_idx[#]; dfld e[#]; dfstp da[eax+#];\r\n") + "pop eax;\r\n"},
        {"a[x] += y;",
         "\r\n// Array index range check\r\nmovaps xmm0,x;\r\nmaxps xmm0,_F_0;\r\nminps xmm0,_F_3;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,4;\r\nmovaps _i_idx,xmm0;\r\npush eax;\r\n" +
             Lanes("mov eax,_i_idx[#]; mov eax,a[eax+#]; mov _f_a[#],eax;\r\n") +
             "\r\n// '+' Operator\r\nmovaps xmm1,_f_a;\r\naddps xmm1,y;\r\n\r\n// Assign to Array 'a'\r\n"
             "movaps _f_tmp,xmm1;\r\npush ecx;\r\n" +
             Lanes("mov eax,_i_idx[#]; mov ecx,_f_tmp[#]; mov a[eax+#],ecx;\r\n") + "pop ecx;\r\npop eax;\r\n"},
        // An int index is converted before it is clamped, so its value and not its bits count.
        {"a[i] = y;",
         "\r\n// Array index range check\r\n\r\n// -> Cast operand to float \r\ncvtdq2ps xmm0,i;\r\nmaxps xmm0,_F_0;\r\n"
         "minps xmm0,_F_3;\r\ncvttps2dq xmm0,xmm0;\r\n"
         "\r\n// Move array index to var\r\npslld xmm0,4;\r\nmovaps _i_idx,xmm0;\r\npush eax;\r\n"
         "\r\n// Assign to Array 'a'\r\npush ecx;\r\n" +
             Lanes("mov eax,_i_idx[#]; mov ecx,y[#]; mov a[eax+#],ecx;\r\n") + "pop ecx;\r\npop eax;\r\n"},
    };
    // The comparison is exact, so register choice, blank lines and even a trailing space in the
    // translated text count.
    for (const Case& c : cases) EXPECT_EQ(DspCodeBody(decl + c.source), c.code) << c.source;
}

TEST(DspAssignments, StoredLanes) {
    // The statements depend on their order. a[9] is clamped to a[3] and stores {10, 20, 30, 40};
    // after that a[i] += 1 picks an element per lane. With i = {0, 3, 9, -1} lanes 0 and 3 reach
    // element 0, lanes 1 and 2 element 3, which gives {1, 0, 0, 1} and {10, 21, 31, 40}.
    DspProgram program(
        "float x = {1, 2, 3, 4}, y, z, w, a[4]; double d, e = {1.5, 2.5, 3.5, 4.5}; int i = {0, 3, 9, -1}, k;\r\n"
        "y{0,2,3} = x; z(3) = x; w{1,3}(2) = x;\r\n"
        "d(1) = e; a[2] = x; a[9] = x * 10; a[i] += 1; k = 7; k{1} += 1;\r\n");
    // Stops here on a failed translation and prints the text, as the values read below would mean
    // nothing.
    ASSERT_TRUE(program.Ok()) << program.Error() << program.Text();
    program.Run();
    // The zeros are lanes left out of the selection: y{0,2,3} skips lane 1, and w{1,3}(2) puts
    // lane 2 of x, the 3, in lanes 1 and 3 alone.
    const float y[4] = {1, 0, 3, 4}, w[4] = {0, 3, 0, 3};
    const float element0[4] = {1, 0, 0, 1}, element2[4] = {1, 2, 3, 4}, element3[4] = {10, 21, 31, 40};
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(program.Float("y", l), y[l]);
        EXPECT_EQ(program.Float("z", l), 4);
        EXPECT_EQ(program.Float("w", l), w[l]);
        EXPECT_EQ(program.Double("d", l), 2.5);
        EXPECT_EQ(program.Float("a", l, 0), element0[l]);
        EXPECT_EQ(program.Float("a", l, 1), 0);
        EXPECT_EQ(program.Float("a", l, 2), element2[l]);
        EXPECT_EQ(program.Float("a", l, 3), element3[l]);
        // k{1} += 1 must leave the other three lanes at 7.
        EXPECT_EQ(program.Int("k", l), l == 1 ? 8 : 7);
    }
}

// Checks the clamp by its effects. In the sequence that StoreForms expects, maxps with 0 comes
// before minps: maxps returns its second operand when one is NaN, so NaN becomes 0. With the two
// swapped, NaN would end at the last element instead.
TEST(DspAssignments, ComputedIndexesStayInsideTheArray) {
    // NaN, infinities and huge values as indexes, of every type; the neighbours must not change.
    DspProgram program(
        "float before, arr[2], after; double dbefore, darr[2], dafter;\r\n"
        "float f = {0x7fc00000, 0xff800000, 0x7f800000, 1e30}; int i = {-2147483648, 2147483647, -1, 5};\r\n"
        "double d = {0x7ff8000000000000, -1e300, 1e300, -0.5}; float y;\r\n"
        "arr[f] = 1; arr[i] += 2; arr[d] = 3; darr[f] = 4; darr[i] += 5; y = arr[f] + arr[i] + arr[d] + darr[d];\r\n");
    ASSERT_TRUE(program.Ok()) << program.Error() << program.Text();
    program.Run(3);
    // A bad address may fault instead of changing a neighbour, so this is checked before any value
    // is read.
    ASSERT_FALSE(program.Faulted());
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(program.Float("before", l), 0);
        EXPECT_EQ(program.Float("after", l), 0);
        EXPECT_EQ(program.Double("dbefore", l), 0);
        EXPECT_EQ(program.Double("dafter", l), 0);
    }
    // NaN goes to element 0, the rest to the nearer end.
    EXPECT_EQ(program.Float("arr", 0, 0), 3);
    // In lane 2, f is positive infinity and d is 1e300, so both reach element 1, while i is -1 and
    // adds to element 0. The closing arr[d] = 3 is a plain store, so the result stays 3 after
    // several runs, although arr[i] += 2 accumulates.
    EXPECT_EQ(program.Float("arr", 2, 1), 3);
}
