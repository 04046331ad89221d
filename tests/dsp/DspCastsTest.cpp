// Instruction pairs, type unification and casts, on the translator used directly.
#include <gtest/gtest.h>

#include <string>

#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspValueType.h"

namespace {

// The exact text a cast writes ahead of its instructions, line breaks included. A cast that has
// nothing to convert writes none of it, so the cases below expect an empty string there rather
// than this comment alone.
const std::string Comment(const char* type) { return std::string("\r\n// -> Cast operand to ") + type + " \r\n"; }

// One operand to put on the translator's stack. It names no register, because Push lets the
// translator pick one; the register numbers in the expected code follow from that pick.
struct Entry {
    bool inRegister;
    std::int32_t type;
    // Read only for variables, so register entries pass nullptr here.
    const char* name;  // of the variable
};

// Pushes the entries, deepest first; a register entry takes the lowest free registers.
void Push(CDspTranslator& t, std::initializer_list<Entry> entries) {
    // The last entry pushed ends up at index 0, so in a pair the right operand is index 0 and the
    // left one is index 1.
    for (const Entry& e : entries) {
        if (e.inRegister) {
            // Going through the allocator marks the registers as taken. Casts then have to pick
            // others: with a float in xmm0, the cast to double lands in xmm1 and xmm2.
            const StackItem item = t.AllocateRegister(e.type);
            t.PushStackItem(item);
        } else {
            t.PushStackItem(StackItem::Variable(e.name, e.type));
        }
    }
}

}  // namespace

TEST(DspCasts, PairInstructionsWriteTheUpperHalvesOfDoubles) {
    CDspTranslator t;
    t.BeginTranslation();
    // A float operand fills one register, so a single instruction comes out, and the extra
    // argument is appended as its third operand.
    t.EmitPairInstruction("cmpps", StackItem::Register(DspFloat, 1, 1), StackItem::Variable("a", DspFloat), "6");
    // The two registers of a double need not be neighbours: the lower half goes to xmm2 and the
    // upper half to xmm5, which reads the variable from index 2 on.
    t.EmitPairInstruction("addpd", StackItem::Register(DspDouble, 2, 5), StackItem::Variable("d", DspDouble));
    // The 8 offsets the target only. The upper half adds 2 to it, giving y[8] and then y[10].
    t.EmitPairInstruction("movaps", StackItem::Variable("y", DspDouble), StackItem::Register(DspDouble, 0, 1), {}, 8, 0);
    // One float operand is enough to make this a single instruction, even though the target is a
    // double.
    t.EmitPairInstruction("movaps", StackItem::Variable("y", DspDouble), StackItem::Variable("f", DspFloat));
    EXPECT_EQ(t.GetCode(),
              "cmpps xmm1,a,6;\r\naddpd xmm2,d;\r\naddpd xmm5,d[2];\r\nmovaps y[8],xmm0;\r\nmovaps y[10],xmm1;\r\n"
              "movaps y,f;\r\n");
    t.EndTranslation();
}

TEST(DspCasts, ConversionsBetweenValueTypes) {
    struct Case {
        Entry source;
        std::int32_t to;
        bool bitwise;
        std::string code;
        // This is not always 0. A source held in registers, or an intermediate float, occupies the
        // lowest ones while the result is built.
        std::int32_t firstRegister;  // of the result; -1 when the entry stays a variable
    };
    // A double in xmm0 and xmm1 converts into xmm2 and xmm3, and shufps joins the two halves in
    // xmm2, so the result register is 2. Bool has no direct way to double: it becomes a float 0 or
    // 1 in xmm0 first and is then widened into xmm1 and xmm2. Double to bool likewise passes
    // through float. A bool is made by comparing with zero, which leaves a mask; only bool to
    // float or int reduces that mask to 1.
    const Case cases[] = {
        {{false, DspInt, "i"}, DspFloat, false, Comment("float") + "cvtdq2ps xmm0,i;\r\n", 0},
        {{false, DspDouble, "d"}, DspFloat, false,
         Comment("float") + "cvtpd2ps xmm0,d;\r\ncvtpd2ps xmm1,d[2];\r\nshufps xmm0,xmm1,68;\r\n", 0},
        {{true, DspDouble, nullptr}, DspFloat, false,
         Comment("float") + "cvtpd2ps xmm2,xmm0;\r\ncvtpd2ps xmm3,xmm1;\r\nshufps xmm2,xmm3,68;\r\n", 2},
        {{false, DspBool, "b"}, DspFloat, false,
         Comment("float") + "xorps xmm0,xmm0;\r\ncmpps xmm0,b,4;\r\nandps xmm0,_F_1;\r\n", 0},
        {{false, DspFloat, "f"}, DspDouble, false, Comment("double") + "cvtps2pd xmm0,f;\r\ncvtps2pd xmm1,f[2];\r\n", 0},
        {{true, DspFloat, nullptr}, DspDouble, false,
         Comment("double") + "cvtps2pd xmm1,xmm0;\r\nmovhlps xmm2,xmm0;\r\ncvtps2pd xmm2,xmm2;\r\n", 1},
        {{false, DspInt, "i"}, DspDouble, false, Comment("double") + "cvtdq2pd xmm0,i;\r\ncvtdq2pd xmm1,i[2];\r\n", 0},
        {{false, DspBool, "b"}, DspDouble, false,
         Comment("double") +
             "xorps xmm0,xmm0;\r\ncmpps xmm0,b,4;\r\nandps xmm0,_F_1;\r\n"
             "cvtps2pd xmm1,xmm0;\r\nmovhlps xmm2,xmm0;\r\ncvtps2pd xmm2,xmm2;\r\n",
         1},
        {{false, DspDouble, "d"}, DspInt, false,
         Comment("int") + "cvttpd2dq xmm0,d;\r\ncvttpd2dq xmm1,d[2];\r\nshufps xmm0,xmm1,68;\r\n", 0},
        {{false, DspBool, "b"}, DspInt, false,
         Comment("int") + "xorps xmm0,xmm0;\r\ncmpps xmm0,b,4;\r\npand xmm0,_I_1;\r\n", 0},
        {{false, DspFloat, "f"}, DspInt, false, Comment("int") + "cvttps2dq xmm0,f;\r\n", 0},
        {{false, DspFloat, "f"}, DspBool, false, Comment("bool") + "xorps xmm0,xmm0;\r\ncmpps xmm0,f,4;\r\n", 0},
        {{false, DspInt, "i"}, DspBool, false, Comment("bool") + "xorps xmm0,xmm0;\r\ncmpps xmm0,i,4;\r\n", 0},
        {{false, DspDouble, "d"}, DspBool, false,
         Comment("bool") +
             "cvtpd2ps xmm0,d;\r\ncvtpd2ps xmm1,d[2];\r\nshufps xmm0,xmm1,68;\r\n"
             "xorps xmm1,xmm1;\r\ncmpps xmm1,xmm0,4;\r\n",
         1},
        {{false, DspFloat, "f"}, DspFloat, false, "", -1},
        {{true, DspInt, nullptr}, DspInt, false, "", 0},
        // Bitwise operands keep their bits: int and bool count as float.
        {{false, DspInt, "i"}, DspFloat, true, "", -1},
        {{false, DspBool, "b"}, DspFloat, true, "", -1},
        {{false, DspFloat, "f"}, DspInt, true, "", -1},
        {{false, DspInt, "i"}, DspBool, true, Comment("bool") + "xorps xmm0,xmm0;\r\ncmpps xmm0,i,4;\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CDspTranslator t;
        t.BeginTranslation();
        Push(t, {c.source});
        t.CastStackEntry(0, c.to, c.bitwise);
        // The whole text is compared, so an additional move or a different register choice fails
        // the case as well.
        EXPECT_EQ(t.GetCode(), c.code);
        const StackItem entry = t.GetStackItem(0);
        // The type has to change even when no code was written, as for the bitwise casts of
        // variables.
        EXPECT_EQ(entry.type, c.to);
        if (c.firstRegister < 0) {
            EXPECT_EQ(entry.kind, SI_VAR);
        } else {
            EXPECT_EQ(entry.kind, SI_XMM);
            EXPECT_EQ(entry.firstRegister, c.firstRegister);
        }
        // Only the result holds registers.
        int taken = 0;
        // Counts the registers still taken after the cast. A source or intermediate register that
        // was not given back would show up here, although the code itself looked right.
        for (int r = 0; r < 8; ++r) taken += t.IsRegisterFree(r) ? 0 : 1;
        // A variable takes none, a double two and the other types one.
        EXPECT_EQ(taken, entry.kind != SI_XMM ? 0 : c.to == DspDouble ? 2 : 1);
        t.EndTranslation();
    }
}

TEST(DspCasts, ConstantsAreNotCastAndUnknownTypesFail) {
    CDspTranslator t;
    t.BeginTranslation();
    t.PushStackItem(StackItem::Constant(2.5, DspDouble));
    // The constant keeps both its value 2.5 and its type double, and no code is written, although
    // int was asked for.
    t.CastStackEntry(0, DspInt, false);
    EXPECT_EQ(t.GetStackItem(0).kind, SI_CONST);
    EXPECT_EQ(t.GetStackItem(0).type, DspDouble);
    EXPECT_EQ(t.GetCode(), "");
    // Here the type of the source is the unknown one; the target is valid.
    t.PushStackItem(StackItem::Variable("x", 5));
    EXPECT_THROW(t.CastStackEntry(0, DspFloat, false), DspCodeError);
    // A fresh entry of a known type goes on top, so that only the target type 4 can cause the next
    // error.
    t.PushStackItem(StackItem::Variable("x", DspFloat));
    try {
        t.CastStackEntry(0, 4, false);
        // Reached only when the cast did not throw.
        ADD_FAILURE();
    } catch (const DspCodeError& error) {
        EXPECT_STREQ(error.what(), "Unsupported Value Type");
    }
    t.EndTranslation();
}

TEST(DspCasts, UnificationCastsTheLowerRank) {
    // The type is the one both operands must have afterwards. The left operand is pushed first and
    // therefore lies deeper.
    struct Case {
        Entry left, right;
        std::string code;
        std::int32_t type;
    };
    // Float with int gives float and int with double gives double, whichever side the operand is
    // on. Two bools both become float, although their types already agree. The top entry is cast
    // first: c takes xmm0, then b takes xmm1. Two ints stay as they are and cost no code.
    const Case cases[] = {
        {{false, DspFloat, "a"}, {false, DspInt, "i"}, Comment("float") + "cvtdq2ps xmm0,i;\r\n", DspFloat},
        {{false, DspInt, "i"}, {false, DspFloat, "a"}, Comment("float") + "cvtdq2ps xmm0,i;\r\n", DspFloat},
        {{false, DspInt, "i"}, {false, DspDouble, "d"},
         Comment("double") + "cvtdq2pd xmm0,i;\r\ncvtdq2pd xmm1,i[2];\r\n", DspDouble},
        {{false, DspBool, "b"}, {false, DspBool, "c"},
         Comment("float") + "xorps xmm0,xmm0;\r\ncmpps xmm0,c,4;\r\nandps xmm0,_F_1;\r\n" + Comment("float") +
             "xorps xmm1,xmm1;\r\ncmpps xmm1,b,4;\r\nandps xmm1,_F_1;\r\n",
         DspFloat},
        {{false, DspInt, "i"}, {false, DspInt, "j"}, "", DspInt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CDspTranslator t;
        t.BeginTranslation();
        Push(t, {c.left, c.right});
        t.UnifyOperandTypes(0, 1, false);
        EXPECT_EQ(t.GetCode(), c.code);
        EXPECT_EQ(t.GetStackItem(0).type, c.type);
        EXPECT_EQ(t.GetStackItem(1).type, c.type);
        t.EndTranslation();
    }

    // A constant becomes a declared constant of the other operand's type; a bool operand turns
    // float first.
    CDspTranslator t;
    t.BeginTranslation();
    t.PushStackItem(StackItem::Constant(2, DspDouble));
    t.PushStackItem(StackItem::Variable("i", DspInt));
    t.UnifyOperandTypes(0, 1, false);
    // The constant was pushed first, so it is index 1. Its double 2 became an int constant, named
    // after its type and value.
    EXPECT_EQ(t.GetStackItem(1).name, "_I_2");
    // Empties the stack within the same translation, so that indexes 0 and 1 mean the next pair.
    t.ResetOperandStack();
    t.PushStackItem(StackItem::Variable("b", DspBool));
    t.PushStackItem(StackItem::Constant(0.5, DspDouble));
    t.UnifyOperandTypes(0, 1, false);
    // The constant follows the type the bool was cast to, float, and not bool. The P in the name
    // stands where the decimal point was.
    EXPECT_EQ(t.GetStackItem(0).name, "_F_0P5");
    EXPECT_EQ(t.GetStackItem(1).type, DspFloat);
    EXPECT_EQ(t.GetStackItem(1).kind, SI_XMM);
    t.ResetOperandStack();
    t.PushStackItem(StackItem::Constant(1, DspDouble));
    t.PushStackItem(StackItem::Constant(2, DspDouble));
    t.UnifyOperandTypes(0, 1, false);
    // Two constants are left undeclared, with neither turned into a named one.
    EXPECT_EQ(t.GetStackItem(0).kind, SI_CONST);
    EXPECT_EQ(t.GetStackItem(1).kind, SI_CONST);
    t.EndTranslation();
}
