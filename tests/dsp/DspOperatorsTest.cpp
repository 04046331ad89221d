// The code of binary operators, comparisons, shifts and unary operators, written for operands on
// the stack of a translator used directly.
#include <gtest/gtest.h>

#include <string>

#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspValueType.h"

namespace {

// Feeds hand-built operands to the translator's emitters and compares the assembler text they
// append. An Entry says whether an operand sits in a register or in a named variable, and Push
// turns a list of them into stack entries. A test then emits an operator, which replaces its
// operands with one result entry, and checks the text, the result and in places the registers
// given back. BeginTranslation empties code, stack and register pool, so rows can start over with
// xmm0 and __i_st1.
struct Entry {
    bool inRegister;
    std::int32_t type;
    // Null for a register entry, which has no variable; the shift table also uses null to ask for
    // a constant count.
    const char* name;
};

class OperatorsTest : public ::testing::Test {
protected:
    void SetUp() override { t.BeginTranslation(); }
    void TearDown() override { t.EndTranslation(); }

    // Registers are handed out in list order, so the first register entry gets xmm0. The last
    // entry ends on top and is the right operand.
    void Push(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) {
            if (e.inRegister)
                t.PushStackItem(t.AllocateRegister(e.type));
            else
                t.PushStackItem(StackItem::Variable(e.name, e.type));
        }
    }
    // Returning "no error" makes a missing throw show up as an ordinary mismatch in the
    // comparison.
    std::string ErrorOf(void (*call)(CDspTranslator&)) {
        try {
            call(t);
        } catch (const DspCodeError& error) {
            return error.what();
        }
        return "no error";
    }

    CDspTranslator t;
};

// Short operands for the tables; which register Reg gets depends on what was pushed before it.
const Entry A{false, DspFloat, "a"}, B{false, DspFloat, "b"}, Reg{true, DspFloat, nullptr};

}  // namespace

TEST_F(OperatorsTest, PlacementOfPackedInstructions) {
    struct Case {
        Entry left, right;
        char code;
        const char* text;
        std::int32_t resultRegister;
    };
    // With both operands in memory the left one is loaded. When only the right is in a register,
    // '+', '*' and '~' work in that register with the left as memory operand. For '-' and '/' that
    // would swap the operands, so the left goes into a fresh register: a - xmm0 is computed in
    // xmm1, and xmm0 is released.
    const Case cases[] = {
        {A, B, '+', "\r\n// '+' Operator\r\nmovaps xmm0,a;\r\naddps xmm0,b;\r\n", 0},
        {A, Reg, '+', "\r\n// '+' Operator\r\naddps xmm0,a;\r\n", 0},
        {A, Reg, '-', "\r\n// '-' Operator\r\nmovaps xmm1,a;\r\nsubps xmm1,xmm0;\r\n", 1},
        {A, Reg, '/', "\r\n// '/' Operator\r\nmovaps xmm1,a;\r\ndivps xmm1,xmm0;\r\n", 1},
        {Reg, A, '-', "\r\n// '-' Operator\r\nsubps xmm0,a;\r\n", 0},
        {A, Reg, '*', "\r\n// '*' Operator\r\nmulps xmm0,a;\r\n", 0},
        {A, Reg, '~', "\r\n// '~' Operator\r\nxorps xmm0,a;\r\n", 0},
        {{false, DspDouble, "d"}, {false, DspDouble, "e"}, '*',
         "\r\n// '*' Operator\r\nmovaps xmm0,d;\r\nmovaps xmm1,d[2];\r\nmulpd xmm0,e;\r\nmulpd xmm1,e[2];\r\n", 0},
        {{false, DspInt, "i"}, {false, DspInt, "j"}, '-', "\r\n// '-' Operator\r\nmovaps xmm0,i;\r\npsubd xmm0,j;\r\n", 0},
        // Bitwise operators keep the bits: no conversion code.
        {{false, DspBool, "p"}, {false, DspBool, "q"}, '&', "\r\n// '&' Operator\r\nmovaps xmm0,p;\r\nandps xmm0,q;\r\n", 0},
        {{false, DspInt, "i"}, A, '|', "\r\n// '|' Operator\r\nmovaps xmm0,i;\r\norps xmm0,a;\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.ResetOperandStack();
        t.BeginTranslation();
        Push({c.left, c.right});
        t.EmitBinaryOperator(c.code);
        EXPECT_EQ(t.GetCode(), c.text);
        ASSERT_EQ(t.GetStackSize(), 1);
        EXPECT_EQ(t.GetStackItem(0).kind, SI_XMM);
        EXPECT_EQ(t.GetStackItem(0).firstRegister, c.resultRegister);
        // Walks the whole pool to catch a register that was not released: only the result may hold
        // one, or two neighbouring ones for a double.
        for (int r = 0; r < 8; ++r) {
            const bool result = r == c.resultRegister || (t.GetStackItem(0).type == DspDouble && r == c.resultRegister + 1);
            EXPECT_EQ(t.IsRegisterFree(r), !result) << r;
        }
    }
}

TEST_F(OperatorsTest, BoolOperandsOfArithmeticBecomeFloats) {
    Push({{false, DspBool, "p"}, {false, DspBool, "q"}});
    t.EmitBinaryOperator('+');
    // The top operand q is converted first, so it lands in xmm0 and p in xmm1. Predicate 4 is
    // not-equal: a set lane becomes all ones, and the andps with 1 leaves 1.0 there and 0
    // elsewhere. This also holds for a lane with all bits set, which is NaN when read as a float,
    // because not-equal is true for NaN.
    EXPECT_EQ(t.GetCode(),
              "\r\n// '+' Operator\r\n"
              "\r\n// -> Cast operand to float \r\nxorps xmm0,xmm0;\r\ncmpps xmm0,q,4;\r\nandps xmm0,_F_1;\r\n"
              "\r\n// -> Cast operand to float \r\nxorps xmm1,xmm1;\r\ncmpps xmm1,p,4;\r\nandps xmm1,_F_1;\r\n"
              "addps xmm1,xmm0;\r\n");
    EXPECT_EQ(t.GetStackItem(0).type, DspFloat);
}

TEST_F(OperatorsTest, IntMultiplicationAndDivisionGoLaneByLaneIntoATemporary) {
    // SSE2 has no packed multiply that keeps the low 32 bits of four lanes, so both registers are
    // stored to memory and imul runs once per lane. The left operand's temporary also receives the
    // result, which works because each lane is read before it is overwritten.
    Push({{true, DspInt, nullptr}, {true, DspInt, nullptr}});
    t.EmitBinaryOperator('*');
    std::string expected =
        "\r\n// '*' Operator\r\nmovaps __i_st1,xmm0;\r\nmovaps _i_tmp,xmm1;\r\npush eax;\r\n";
    for (int i = 0; i < 4; ++i) {
        const std::string n = "[" + std::to_string(i) + "]";
        expected += "mov eax,__i_st1" + n + "; imul eax,_i_tmp" + n + "; mov __i_st1" + n + ",eax; \r\n";
    }
    expected += "pop eax;\r\n";
    EXPECT_EQ(t.GetCode(), expected);
    // The result stays in memory as a variable entry, which is why neither register is still held.
    EXPECT_EQ(t.GetStackItem(0).kind, SI_VAR);
    EXPECT_EQ(t.GetStackItem(0).name, "__i_st1");
    EXPECT_TRUE(t.IsRegisterFree(0));
    EXPECT_TRUE(t.IsRegisterFree(1));

    t.BeginTranslation();
    // The left operand is a variable and is read in place, so only the divisor needs a temporary.
    Push({{false, DspInt, "i"}, {true, DspInt, nullptr}});
    t.EmitBinaryOperator('/');
    const std::string& code = t.GetCode();
    // idiv divides edx:eax by its operand, here ecx, so all three registers are saved first and
    // restored in reverse order.
    const std::string start = "\r\n// '/' Operator\r\nmovaps __i_st1,xmm0;\r\npush eax;\r\npush ecx;\r\npush edx;\r\n";
    const std::string end = "pop edx;\r\npop ecx;\r\npop eax;\r\n";
    EXPECT_EQ(code.substr(0, start.size()), start);
    // The start and end are compared in full, the lane code only by samples, with lane 3 standing
    // for the others.
    EXPECT_NE(code.find("mov eax,i[3]; mov ecx,__i_st1[3]; "), std::string::npos);
    EXPECT_NE(code.find("idiv ecx;"), std::string::npos);
    EXPECT_EQ(code.substr(code.size() - end.size()), end);
}

TEST_F(OperatorsTest, Comparisons) {
    struct Case {
        Entry left, right;
        int code;
        const char* text;
    };
    // By these rows codes 0, 1 and 2 are ==, < and <=, and 4, 5 and 6 are !=, >= and >. With only
    // the right operand in a register the question is turned around: a < xmm0 is asked as xmm0 >
    // a, through predicate 6, not-less-or-equal. Likewise code 5 uses predicate 2 and code 6 uses
    // predicate 1, while 0 and 4 read the same both ways.
    const Case cases[] = {
        {A, Reg, 1, "\r\n// Comparison\r\ncmpps xmm0,a,6;\r\n"},
        {A, B, 1, "\r\n// Comparison\r\nmovaps xmm0,a;\r\ncmpps xmm0,b,1;\r\n"},
        {Reg, A, 2, "\r\n// Comparison\r\ncmpps xmm0,a,2;\r\n"},
        {A, Reg, 0, "\r\n// Comparison\r\ncmpps xmm0,a,0;\r\n"},
        {A, Reg, 4, "\r\n// Comparison\r\ncmpps xmm0,a,4;\r\n"},
        {A, Reg, 5, "\r\n// Comparison\r\ncmpps xmm0,a,2;\r\n"},
        {A, Reg, 6, "\r\n// Comparison\r\ncmpps xmm0,a,1;\r\n"},
        {{false, DspDouble, "d"}, {false, DspDouble, "e"}, 0,
         "\r\n// Comparison\r\nmovapd xmm0,d;\r\nmovapd xmm1,d[2];\r\ncmppd xmm0,e,0;\r\ncmppd xmm1,e[2],0;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.BeginTranslation();
        Push({c.left, c.right});
        t.EmitComparison(c.code);
        EXPECT_EQ(t.GetCode(), c.text);
        EXPECT_EQ(t.GetStackSize(), 1);
        // The resulting mask keeps the operands' type and does not become DspBool.
        EXPECT_EQ(t.GetStackItem(0).type, c.left.type);
    }
}

TEST_F(OperatorsTest, IntComparisonsWriteOnlyTheLanesTheTargetTakes) {
    // This test needs the parser, so it works on its own object and not on the fixture's t.
    CDspBase<CDspTranslator> translator;
    translator.BeginTranslation();
    // The assignment to k{0,2} is parsed for its side effect: its lane filter stays in force for
    // the comparison emitted by hand below.
    const std::string text = "int i, j, k; k{0,2} = i;";
    translator.BeginParse(text.c_str());
    translator.Parse(text.c_str(), text.c_str() + text.size());
    // Only the stack is cleared, leaving i and j as the sole entries once they are pushed.
    translator.ResetOperandStack();
    // The parsed assignment has already written code, so this marks where the comparison's own
    // text begins.
    const std::size_t before = translator.GetCode().size();
    translator.PushStackItem(StackItem::Variable("i", DspInt));
    translator.PushStackItem(StackItem::Variable("j", DspInt));
    translator.EmitComparison(1);
    const std::string code = translator.GetCode().substr(before);
    // The generated comments number channels from 1, so channels 1 and 3 are lanes 0 and 2. In
    // each, ecx starts at 0 and cmovl copies the all-ones edx over it if i is less than j. Lanes 1
    // and 3 of the temporary are not written.
    EXPECT_EQ(code,
              "\r\n// Comparison\r\n\r\npush eax;\r\npush ecx;\r\npush edx;\r\nmov edx,0xffffffff;\r\n"
              "\r\n\t// SSE Channel 1\r\n\tmov eax,i[0];\r\n\tmov ecx,0;\r\n\tcmp eax,j[0];\r\n\tcmovl ecx,edx; \r\n"
              "\tmov __i_st1[0],ecx;\r\n"
              "\r\n\t// SSE Channel 3\r\n\tmov eax,i[2];\r\n\tmov ecx,0;\r\n\tcmp eax,j[2];\r\n\tcmovl ecx,edx; \r\n"
              "\tmov __i_st1[2],ecx;\r\n"
              "\r\npop edx;\r\npop ecx;\r\npop eax;\r\n");
    EXPECT_EQ(translator.GetStackItem(0).name, "__i_st1");
    EXPECT_EQ(translator.GetStackItem(0).type, DspInt);
    translator.EndTranslation();
}

TEST_F(OperatorsTest, Shifts) {
    struct Case {
        Entry value;
        Entry count;
        double constantCount;  // used when count.name is null and count is not in a register
        char code;
        const char* text;
    };
    // Neither in a register nor named, which the loop below takes as the request for a constant
    // count.
    const Entry none{false, DspInt, nullptr};
    // '<' is <<, '>' the logical >> and '}' the arithmetic >>>. A constant count serves all lanes
    // in one packed instruction; 2.9 is cut to 2, and 259, which is 256 + 3, comes out as 3. A
    // computed count may differ by lane, so the value is copied to a temporary and shifted there
    // through cl, one lane at a time. The copy also leaves the variable x unchanged.
    const Case cases[] = {
        {{true, DspInt, nullptr}, none, 3, '<', "\r\n// '<<' Operator\r\n\r\npslld xmm0,3;\r\n"},
        {{true, DspInt, nullptr}, none, 259, '>', "\r\n// '>>' Operator\r\n\r\npsrld xmm0,3;\r\n"},
        {{false, DspInt, "x"}, none, 2.9, '}', "\r\n// '>>>' Operator\r\n\r\nmovaps xmm0,x;\r\npsrad xmm0,2;\r\n"},
        {{false, DspInt, "x"}, {true, DspInt, nullptr}, 0, '>',
         "\r\n// '>>' Operator\r\n\r\nmovaps xmm1,x;\r\nmovaps __i_st1,xmm1;\r\nmovaps _i_tmp,xmm0;\r\npush ecx;\r\n"
         "mov cl,_i_tmp[0]; shr __i_st1[0],cl;\r\nmov cl,_i_tmp[1]; shr __i_st1[1],cl;\r\n"
         "mov cl,_i_tmp[2]; shr __i_st1[2],cl;\r\nmov cl,_i_tmp[3]; shr __i_st1[3],cl;\r\npop ecx;\r\n"},
        {{true, DspInt, nullptr}, {false, DspInt, "n"}, 0, '<',
         "\r\n// '<<' Operator\r\n\r\nmovaps __i_st1,xmm0;\r\npush ecx;\r\n"
         "mov cl,n[0]; shl __i_st1[0],cl;\r\nmov cl,n[1]; shl __i_st1[1],cl;\r\n"
         "mov cl,n[2]; shl __i_st1[2],cl;\r\nmov cl,n[3]; shl __i_st1[3],cl;\r\npop ecx;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.BeginTranslation();
        // The value goes on first, so that the count ends up on top as the right operand.
        Push({c.value});
        if (c.count.inRegister || c.count.name)
            Push({c.count});
        else
            t.PushStackItem(StackItem::Constant(c.constantCount, DspDouble));
        t.EmitBinaryOperator(c.code);
        EXPECT_EQ(t.GetCode(), c.text);
        ASSERT_EQ(t.GetStackSize(), 1);
        EXPECT_EQ(t.GetStackItem(0).type, DspInt);
    }
    // A constant value shifted by a computed count becomes an int constant first.
    t.BeginTranslation();
    t.PushStackItem(StackItem::Constant(1, DspDouble));
    Push({{false, DspInt, "n"}});
    t.EmitBinaryOperator('<');
    // Checks just that the constant is loaded and copied to a temporary, since the lane shifts
    // need a place in memory they can change.
    EXPECT_NE(t.GetCode().find("movaps xmm0,_I_1;\r\nmovaps __i_st1,xmm0;\r\n"), std::string::npos);
}

TEST_F(OperatorsTest, UnaryOperators) {
    struct Case {
        Entry x;
        char code;
        const char* text;
    };
    // A float in memory is negated as 0 - a, one in a register by flipping its sign bit. Flipping
    // the top bit does not negate an int, so 0 - x needs a second register and the result moves to
    // xmm1. '~' is an xor with all ones. For a bool both operators mean logical not: comparing 0
    // with p for equality sets exactly the lanes where p is zero. Doubles repeat the step at index
    // 2 for the upper half.
    const Case cases[] = {
        {A, '-', "\r\n// '-' Unary Operator\r\nxorps xmm0,xmm0;\r\nsubps xmm0,a;\r\n"},
        {Reg, '-', "\r\n// '-' Unary Operator\r\nxorps xmm0,_F_0X80000000;\r\n"},
        {{true, DspDouble, nullptr}, '-', "\r\n// '-' Unary Operator\r\nxorpd xmm0,_D_0X8000000000000000;\r\n"
                                          "xorpd xmm1,_D_0X8000000000000000[2];\r\n"},
        {{false, DspInt, "i"}, '-', "\r\n// '-' Unary Operator\r\npxor xmm0,xmm0;\r\npsubd xmm0,i;\r\n"},
        {{true, DspInt, nullptr}, '-', "\r\n// '-' Unary Operator\r\npxor xmm1,xmm1;\r\npsubd xmm1,xmm0;\r\n"},
        {A, '~', "\r\n// '~' Unary Operator\r\nmovaps xmm0,_F_0XFFFFFFFF;\r\nxorps xmm0,a;\r\n"},
        {Reg, '~', "\r\n// '~' Unary Operator\r\nxorps xmm0,_F_0XFFFFFFFF;\r\n"},
        {{false, DspDouble, "d"}, '~',
         "\r\n// '~' Unary Operator\r\nmovapd xmm0,_D_0XFFFFFFFFFFFFFFFF;\r\nmovapd xmm1,_D_0XFFFFFFFFFFFFFFFF[2];\r\n"
         "xorpd xmm0,d;\r\nxorpd xmm1,d[2];\r\n"},
        {{true, DspInt, nullptr}, '~', "\r\n// '~' Unary Operator\r\npxor xmm0,_I_0XFFFFFFFF;\r\n"},
        {{false, DspBool, "p"}, '-', "\r\n// '-' Unary Operator\r\nxorps xmm0,xmm0;\r\ncmpps xmm0,p,0;\r\n"},
        {{false, DspBool, "p"}, '~', "\r\n// '~' Unary Operator\r\nxorps xmm0,xmm0;\r\ncmpps xmm0,p,0;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.BeginTranslation();
        Push({c.x});
        t.EmitUnaryOperator(c.code);
        EXPECT_EQ(t.GetCode(), c.text);
        // The result is in a register for each row, so a variable operand is not modified.
        EXPECT_EQ(t.GetStackItem(0).kind, SI_XMM);
        EXPECT_EQ(t.GetStackItem(0).type, c.x.type);
    }
}

TEST_F(OperatorsTest, InternalErrors) {
    struct Case {
        void (*call)(CDspTranslator&);
        const char* error;
    };
    // 3 is the gap in the comparison codes, and 6 and 9 are types the emitters do not accept. The
    // shift code 'x' appears twice because a constant count and a computed one lead to different
    // code, and both must refuse it.
    const Case cases[] = {
        {[](CDspTranslator& x) {
             // Both operands are valid floats, so only the operator code can cause the error.
             x.PushStackItem(StackItem::Variable("a", DspFloat));
             x.PushStackItem(StackItem::Variable("b", DspFloat));
             x.EmitBinaryOperator('?');
         },
         "Unsupported Simple Operation type"},
        {[](CDspTranslator& x) {
             // Here the operator is valid and the operand type is what gets refused.
             x.PushStackItem(StackItem::Variable("a", 6));
             x.PushStackItem(StackItem::Variable("b", 6));
             x.EmitBinaryOperator('+');
         },
         "Unsupported Value Type"},
        {[](CDspTranslator& x) {
             x.PushStackItem(StackItem::Variable("i", DspInt));
             x.PushStackItem(StackItem::Variable("j", DspInt));
             x.EmitComparison(3);
         },
         "Unsupported Comparison type"},
        {[](CDspTranslator& x) {
             x.PushStackItem(StackItem::Variable("i", DspInt));
             x.PushStackItem(StackItem::Constant(1, DspDouble));
             x.EmitShift('x');
         },
         "Unsupported shift operation"},
        {[](CDspTranslator& x) {
             x.PushStackItem(StackItem::Variable("i", DspInt));
             x.PushStackItem(StackItem::Variable("n", DspInt));
             x.EmitShift('x');
         },
         "Unsupported shift operation"},
        {[](CDspTranslator& x) {
             x.PushStackItem(StackItem::Variable("v", 9));
             x.EmitUnaryOperator('-');
         },
         "Unsupported Value type"},
    };
    for (const Case& c : cases) {
        // A throw can leave operands on the stack, so each row begins with a new translation.
        t.BeginTranslation();
        EXPECT_EQ(ErrorOf(c.call), c.error);
    }
}
