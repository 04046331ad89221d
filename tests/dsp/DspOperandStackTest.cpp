// The operand stack, the register pool and the translator's own declarations, used directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "dsp/CDspBase.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspValueType.h"

namespace {

// Exercises the translator's bookkeeping directly: how stack entries become operand text, how the
// eight registers are handed out, spilled and given back, and which names and initialisers
// automatic declarations get. The fixture opens a translation before a test and closes it
// afterwards; in between, tests call the translator and read back its stack, code text and
// declaration list. These share state, since taking a register may write spill code, declare a
// temporary and rewrite a stack entry. The last test goes through the parser, to put user
// declarations into the same list.
class OperandStackTest : public ::testing::Test {
protected:
    void SetUp() override { t.BeginTranslation(); }
    void TearDown() override { t.EndTranslation(); }

    // A register entry of the type pushed on the stack, registers taken.
    StackItem PushRegister(std::int32_t type) {
        StackItem item = t.AllocateRegister(type);
        // The allocation alone marks the registers as taken; the push makes them eligible for
        // spilling, because a spill looks for register entries on the stack.
        t.PushStackItem(item);
        return item;
    }
    // Null for an unknown name; otherwise the translator's list keeps ownership of the record.
    const DeclarationRecord* Record(const std::string& name) const {
        for (const auto& record : t.GetDeclarations())
            if (record->name == name) return record.get();
        return nullptr;
    }
    // A plain function pointer accepts only lambdas without captures, so the translator arrives as
    // an argument. Only DspCodeError is turned into text.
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

}  // namespace

TEST_F(OperandStackTest, OperandTexts) {
    EXPECT_EQ(t.GetName(StackItem::Register(DspFloat, 5, 5), 0), "xmm5");
    // Lanes of a double run from 0 to 3, two to a register, so lane 2 is where the second register
    // begins.
    EXPECT_EQ(t.GetName(StackItem::Register(DspDouble, 2, 6), 0), "xmm2");
    EXPECT_EQ(t.GetName(StackItem::Register(DspDouble, 2, 6), 2), "xmm6");
    EXPECT_EQ(t.GetName(StackItem::Variable("v", DspFloat), 0), "v");
    EXPECT_EQ(t.GetName(StackItem::Variable("v", DspFloat), 3), "v[3]");
    EXPECT_EQ(t.GetName(StackItem::Variable("buf", DspDouble), 2), "buf[2]");

    struct Case {
        StackItem item;
        int lane;
        const char* error;
    };
    // Only a lane that begins a register can be named: 0, and 2 for a double. A float entry
    // repeats its register as the second one, yet lane 2 is refused. Register 999 marks a failed
    // allocation and turns into an error here, when its text is asked for.
    const Case cases[] = {
        {StackItem::Register(DspDouble, 2, 6), 1, "GetXmm called with invalid index?"},
        {StackItem::Register(DspFloat, 2, 2), 2, "GetXmm called with invalid index?"},
        {StackItem::Variable("v", DspFloat), -1, "GetName called with negative index for SI_VAR"},
        {StackItem::Constant(1, DspFloat), 0, "GetName called for SI_CONST"},
        {StackItem::Register(DspFloat, 999, 999), 0, "No free register for the expression"},
    };
    for (const Case& c : cases) {
        try {
            t.GetName(c.item, c.lane);
            ADD_FAILURE() << c.error;
        } catch (const DspCodeError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
    try {
        t.GetXmm(StackItem::Variable("v", DspFloat), 0);
        ADD_FAILURE();
    } catch (const DspCodeError& error) {
        EXPECT_STREQ(error.what(), "GetXmm called on non XMM");
    }
    // The value comes back as stored, not cut to the entry's int type. A variable is answered by a
    // thrown int instead of DspCodeError, hence the different catch.
    EXPECT_EQ(t.GetConstValue(StackItem::Constant(2.5, DspInt)), 2.5);
    try {
        t.GetConstValue(StackItem::Variable("v", DspFloat));
        ADD_FAILURE();
    } catch (int code) {
        EXPECT_EQ(code, 42);
    }
}

TEST_F(OperandStackTest, StackIndexesCountFromTheTop) {
    t.PushStackItem(StackItem::Variable("a", DspFloat));
    t.PushStackItem(StackItem::Variable("b", DspFloat));
    // From the top the stack is now c, b, a, with c holding xmm0 and xmm1.
    const StackItem c = PushRegister(DspDouble);
    EXPECT_EQ(t.GetStackItem(0).firstRegister, 0);
    EXPECT_EQ(t.GetStackItem(2).name, "a");
    // Inserting at 1 slides x under the top, giving c, x, b, a; popping index 2 then takes out b
    // and leaves c, x, a.
    t.InsertStackItem(1, StackItem::Variable("x", DspInt));
    EXPECT_EQ(t.GetStackItem(1).name, "x");
    EXPECT_EQ(t.GetStackItem(2).name, "b");
    t.PopStackItem(2);
    EXPECT_EQ(t.GetStackItem(2).name, "a");
    EXPECT_FALSE(t.IsRegisterFree(0));
    EXPECT_FALSE(t.IsRegisterFree(1));
    // Replacing an entry releases the registers of the old one and takes those of the new one, so
    // putting the copy of c back at index 2 occupies the pair again.
    t.ReplaceStackItem(0, StackItem::Variable("y", DspFloat));
    EXPECT_TRUE(t.IsRegisterFree(0));
    EXPECT_TRUE(t.IsRegisterFree(1));
    t.ReplaceStackItem(2, c);
    EXPECT_FALSE(t.IsRegisterFree(1));
    t.PopStackItem(2);
    EXPECT_TRUE(t.IsRegisterFree(0));
    EXPECT_EQ(t.GetStackSize(), 2);
    t.ResetOperandStack();
    EXPECT_EQ(t.GetStackSize(), 0);
}

TEST_F(OperandStackTest, RegistersAreTakenLowestFirst) {
    const StackItem d = t.AllocateRegister(DspDouble);
    EXPECT_EQ(d.kind, SI_XMM);
    EXPECT_EQ(d.type, DspDouble);
    EXPECT_EQ(d.firstRegister, 0);
    EXPECT_EQ(d.secondRegister, 1);
    const StackItem f = t.AllocateRegister(DspInt);
    EXPECT_EQ(f.type, DspInt);
    EXPECT_EQ(f.firstRegister, 2);
    EXPECT_EQ(f.secondRegister, 2);
    // The gap left by xmm0 and xmm1 is filled before xmm3 is touched, and no code appears because
    // nothing had to be spilled.
    t.ReleaseRegisters(d);
    EXPECT_EQ(t.AllocateRegister(DspFloat).firstRegister, 0);
    EXPECT_TRUE(t.GetCode().empty());
}

TEST_F(OperandStackTest, WithEveryRegisterTakenTheOldestRegisterEntrySpills) {
    const StackItem oldest = PushRegister(DspFloat);  // xmm0, ends at index 2
    t.PushStackItem(StackItem::Variable("v", DspFloat));
    PushRegister(DspFloat);  // xmm1, index 0
    // These six are not pushed, so they fill the pool without giving the allocator anything to
    // spill.
    for (int i = 2; i < 8; ++i) t.AllocateRegister(DspFloat);
    const StackItem fresh = t.AllocateRegister(DspInt);
    // The deepest register entry loses its register: xmm0 is saved, entry 2 becomes the variable
    // __f_st1, and xmm0 goes to the caller. The temporary follows the spilled entry's type, float,
    // although the new item is an int.
    EXPECT_EQ(t.GetCode(), "movaps __f_st1,xmm0;\r\n");
    EXPECT_EQ(fresh.firstRegister, oldest.firstRegister);
    EXPECT_EQ(fresh.type, DspInt);
    EXPECT_EQ(t.GetStackItem(2).kind, SI_VAR);
    EXPECT_EQ(t.GetStackItem(2).name, "__f_st1");
    EXPECT_FALSE(t.IsRegisterFree(0));

    // The next spill takes the next oldest register entry, into a temporary no entry names.
    const StackItem next = t.AllocateRegister(DspFloat);
    EXPECT_EQ(next.firstRegister, 1);
    EXPECT_EQ(t.GetCode(), "movaps __f_st1,xmm0;\r\nmovaps __f_st2,xmm1;\r\n");
    // Nothing left to spill: no register at all, which no instruction can name.
    EXPECT_EQ(t.AllocateRegister(DspFloat).firstRegister, 999);
}

TEST_F(OperandStackTest, ASpilledDoubleGivesBothRegistersBack) {
    PushRegister(DspDouble);  // xmm0, xmm1
    for (int i = 2; i < 8; ++i) t.AllocateRegister(DspFloat);
    const StackItem first = t.AllocateRegister(DspFloat);
    EXPECT_EQ(t.GetCode(), "movaps __d_st1,xmm0;\r\nmovaps __d_st1[2],xmm1;\r\n");
    EXPECT_EQ(first.firstRegister, 0);
    EXPECT_EQ(first.type, DspFloat);
    // The spill freed a pair and the first request used only xmm0, so this one gets xmm1 without
    // another spill.
    EXPECT_EQ(t.AllocateRegister(DspFloat).firstRegister, 1);
}

TEST_F(OperandStackTest, Constants) {
    struct Case {
        const char* text;
        std::int32_t type;
        const char* name;
    };
    // A name is a type prefix plus the text in capitals, with '.' written as P, '-' as M, and '+'
    // and blanks dropped.
    const Case cases[] = {
        {"0.5", DspFloat, "_F_0P5"},    {"0.5", DspFloat, "_F_0P5"},       {"0.5", DspDouble, "_D_0P5"},
        {"-1", DspInt, "_I_M1"},        {"1e+3", DspFloat, "_F_1E3"},     {"true", DspBool, "_B_TRUE"},
        {" 2.5 ", DspFloat, "_F_2P5"},  {"0x7fffffff", DspFloat, "_F_0X7FFFFFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(t.DeclareConstant(c.text, c.type), c.name) << c.text;
    // Eight rows give seven records: the repeated float 0.5 finds its name declared, while the
    // double 0.5 has its own prefix and counts separately.
    EXPECT_EQ(t.GetDeclarations().size(), std::size(cases) - 1);
    const DeclarationRecord* half = Record("_D_0P5");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->typeText, "double");
    EXPECT_EQ(half->typeCode, DspDouble);
    EXPECT_EQ(half->flags, 1);
    EXPECT_EQ(half->initialiser, "=0.5");
    EXPECT_EQ(half->arraySize, 0);
    EXPECT_EQ(Record("_F_2P5")->initialiser, "= 2.5 ");
}

TEST_F(OperandStackTest, ConstantEntriesBecomeTypedConstantVariables) {
    struct Case {
        double value;
        std::int32_t type;
        const char* name;
        const char* initialiser;
    };
    // The value is converted to the requested type before it is named. -3.7 is cut towards zero,
    // NaN counts as true, and negative zero as a float is written as a bit pattern to keep its
    // sign. 1e300 does not fit an int and ends as the smallest one.
    const Case cases[] = {
        {0.1, DspFloat, "_F_0P1", "=0.1"},
        {-3.7, DspInt, "_I_M3", "=-3"},
        {std::numeric_limits<double>::quiet_NaN(), DspBool, "_B_TRUE", "=true"},
        {-0.0, DspBool, "_B_FALSE", "=false"},
        {-0.0, DspFloat, "_F_0X80000000", "=0x80000000"},
        {1e300, DspInt, "_I_M2147483648", "=-2147483648"},
        {0.1, DspDouble, "_D_0P1", "=0.1"},
    };
    for (const Case& c : cases) {
        // Nothing is popped between rows, so index 0 is the newest entry each time.
        t.PushStackItem(StackItem::Constant(c.value, DspDouble));
        t.ConstantToVariable(0, c.type);
        const StackItem entry = t.GetStackItem(0);
        EXPECT_EQ(entry.kind, SI_VAR);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.name, c.name);
        ASSERT_NE(Record(c.name), nullptr) << c.name;
        EXPECT_EQ(Record(c.name)->initialiser, c.initialiser);
    }
    // An entry that is already a variable is left alone, even if its type differs from the
    // requested one.
    t.PushStackItem(StackItem::Variable("v", DspInt));
    t.ConstantToVariable(0, DspFloat);
    EXPECT_EQ(t.GetStackItem(0).name, "v");
    EXPECT_EQ(t.GetStackItem(0).type, DspInt);
    t.PushStackItem(StackItem::Constant(1, DspDouble));
    EXPECT_EQ(ErrorOf([](CDspTranslator& x) { x.ConstantToVariable(0, 7); }), "Unsupported Value Type");
}

TEST_F(OperandStackTest, MasksAreDeclaredOncePerLaneSet) {
    // The arguments run from lane 0 to lane 3 and supply both the digits of the name and the words
    // of the initialiser.
    EXPECT_EQ(t.DeclareMask(true, false, true, false), "_m_1010");
    EXPECT_EQ(t.DeclareMask(true, false, true, false), "_m_1010");
    EXPECT_EQ(t.DeclareMask(false, false, false, true), "_m_0001");
    ASSERT_EQ(t.GetDeclarations().size(), 2u);
    const DeclarationRecord* mask = Record("_m_1010");
    EXPECT_EQ(mask->initialiser, "={0xffffffff,0,0xffffffff,0}");
    EXPECT_EQ(mask->typeText, "float");
    EXPECT_EQ(mask->flags, 1);
}

TEST_F(OperandStackTest, TemporariesSkipNamesHeldOnTheStack) {
    EXPECT_EQ(t.GetTemporary(DspFloat), "__f_st1");
    // Asking does not reserve a temporary. The same name is returned until a stack entry carries
    // it, so a caller must push it before asking for another.
    EXPECT_EQ(t.GetTemporary(DspFloat), "__f_st1");
    EXPECT_EQ(t.GetDeclarations().size(), 1u);
    t.PushStackItem(StackItem::Variable("__f_st1", DspFloat));
    EXPECT_EQ(t.GetTemporary(DspFloat), "__f_st2");
    EXPECT_EQ(t.GetTemporary(DspDouble), "__d_st1");
    EXPECT_EQ(t.GetTemporary(DspInt), "__i_st1");
    EXPECT_EQ(t.GetTemporary(DspBool), "__b_st1");
    EXPECT_EQ(Record("__d_st1")->typeText, "double");
    EXPECT_EQ(Record("__d_st1")->flags, 0);
    EXPECT_EQ(t.DeclareScratchVariable("tmp", DspInt), "_i_tmp");
    EXPECT_EQ(t.DeclareScratchVariable("tmp2", DspFloat), "_f_tmp2");
    EXPECT_EQ(t.DeclareScratchVariable("idx", DspInt), "_i_idx");
    EXPECT_EQ(t.DeclareScratchVariable("tmp", DspInt), "_i_tmp");
    // Five temporaries and three scratch variables; the second request for _i_tmp added nothing.
    EXPECT_EQ(t.GetDeclarations().size(), 8u);
}

TEST(OperandStack, AUserVariableNamedLikeAnAuxiliaryOneIsTakenForIt) {
    CDspBase<CDspTranslator> translator;
    translator.BeginTranslation();
    const std::string text = "int __f_st1, _i_tmp;";
    translator.BeginParse(text.c_str());
    ASSERT_EQ(translator.Parse(text.c_str(), text.c_str() + text.size()), text.c_str() + text.size());
    EXPECT_EQ(translator.GetTemporary(DspFloat), "__f_st1");
    EXPECT_EQ(translator.DeclareScratchVariable("tmp", DspInt), "_i_tmp");
    // Both requests found the user's records by name, so the list did not grow.
    EXPECT_EQ(translator.GetDeclarations().size(), 2u);
    translator.EndTranslation();
}
