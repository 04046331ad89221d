// The grammar of the DSP code language: what it reads, what it refuses, and in which order its
// steps fire. A recording action class writes every step of statements, blocks and expressions as
// one token, so the trace of an expression is its postfix form.
#include "dsp/CDspBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dsp/CDspTranslator.h"
#include "dsp/DspTranslate.h"

namespace {

class RecordingSteps : public CDspTranslator {
public:
    std::string trace;

    void SetTargetName(const char* f, const char* l) { Add("target:" + std::string(f, l)); }
    void SelectTargetLane(const char* d, const char*) { Add(std::string("tl{") + *d + "}"); }
    void SetTargetLane(const char* d, const char*) { Add(std::string("tl(") + *d + ")"); }
    void SetAssignOperator(const char* f, const char* l) { Add("op[" + std::string(f, l) + "]"); }
    void AssignVariable() { Add("store"); }
    void AssignArrayElement() { Add("store[]"); }
    void BeginHop(const char* f, const char* l) { Add("hop(" + std::string(f, l) + ")@" + Offset(f)); }
    void EndHop() { Add("endhop"); }
    void SetLoopCount(const char* f, const char* l) { Add("count(" + std::string(f, l) + ")"); }
    void ClearLoopCount() { Add("count()"); }
    void BeginLoop(const char* f, const char*) { Add("loop@" + Offset(f)); }
    void EndLoop() { Add("endloop"); }
    void BeginStage(const char* f, const char* l) { Add("stage(" + std::string(f, l) + ")"); }
    void EndStage() { Add("endstage"); }
    void Conditional() { Add("?:"); }
    void OpShl() { Add("<<"); }
    void OpShr() { Add(">>"); }
    void OpSar() { Add(">>>"); }
    void OpAdd() { Add("+"); }
    void OpSub() { Add("-"); }
    void OpLess() { Add("<"); }
    void OpLessEqual() { Add("<="); }
    void OpGreater() { Add(">"); }
    void OpGreaterEqual() { Add(">="); }
    void OpEqual() { Add("=="); }
    void OpNotEqual() { Add("!="); }
    void OpAnd() { Add("&"); }
    void OpOr() { Add("|"); }
    void OpXor() { Add("~"); }
    void OpMod() { Add("%"); }
    void OpMul() { Add("*"); }
    void OpDiv() { Add("/"); }
    void OpNegate() { Add("neg"); }
    void OpNot() { Add("not"); }
    void FuncPow() { Add("^"); }
    void FuncMin() { Add("min()"); }
    void FuncMax() { Add("max()"); }
    void FuncTan1() { Add("tan1()"); }
    void FuncCos1() { Add("cos1()"); }
    void FuncSin1() { Add("sin1()"); }
    void FuncBool() { Add("bool()"); }
    void FuncDouble() { Add("double()"); }
    void FuncFloat() { Add("float()"); }
    void FuncCeil() { Add("ceil()"); }
    void FuncFloor() { Add("floor()"); }
    void FuncSign() { Add("sign()"); }
    void FuncTrunc() { Add("trunc()"); }
    void FuncInt() { Add("int()"); }
    void FuncRound() { Add("round()"); }
    void FuncLn() { Add("ln()"); }
    void FuncLog2() { Add("log2()"); }
    void FuncLog10() { Add("log10()"); }
    void FuncSqrt() { Add("sqrt()"); }
    void FuncExp() { Add("exp()"); }
    void FuncAbs() { Add("abs()"); }
    void PushFloatLiteral(const char* f, const char* l) { Add("#" + std::string(f, l)); }
    void PushDoubleLiteral(const char* f, const char* l) { Add("##" + std::string(f, l)); }
    void SetOperandName(const char* f, const char* l) { m_operand.assign(f, l); }
    void SelectOperandLane(const char* d, const char*) { m_lanes += std::string("{") + *d + "}"; }
    void SetOperandLane(const char* d, const char*) { m_lanes += std::string("(") + *d + ")"; }
    void ReadOperand() { Add(m_operand + TakeLanes()); }
    void PushArrayVariable(const char* f, const char* l) { Add("array:" + std::string(f, l)); }
    void ReadArrayElement() { Add("[]" + TakeLanes()); }

private:
    void Add(const std::string& token) {
        if (!trace.empty()) trace += ' ';
        trace += token;
    }
    std::string Offset(const char* at) const { return std::to_string(at - m_textStart); }
    std::string TakeLanes() {
        std::string lanes;
        lanes.swap(m_lanes);
        return lanes;
    }
    std::string m_operand;
    std::string m_lanes;
};

// The trace of the statements of a text that must parse; "syntax error" when it does not.
std::string Trace(const std::string& text) {
    static CDspBase<RecordingSteps> parser;
    parser.BeginTranslation();
    parser.trace.clear();
    parser.BeginParse(text.c_str());
    const bool whole = parser.Parse(text.c_str(), text.c_str() + text.size()) == text.c_str() + text.size();
    parser.EndTranslation();
    return whole ? parser.trace : "syntax error";
}

struct ParseCase {
    const char* text;
    bool parses;
};

void ExpectParses(const ParseCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(ParseDspCode(cases[i].text), cases[i].parses) << cases[i].text;
}

}  // namespace

TEST(DspGrammar, SkipperAndPragma) {
    const ParseCase cases[] = {
        {"", true},
        {" \t\r\n\v\f", true},
        {"// only a comment", true},
        {"/* block */ // line\r\n", true},
        {"/* open", false},
        {"float y; y = 1; /* open", false},
        {"float y; y = 1; // last line without line end", true},
        {"float y; /* a */ y /* b */ = /* c */ 1 /* d */ ;", true},
        {"#COMPATIBILITY_3_0_8", true},
        {"#COMPATIBILITY_3_0_8 #  COMPATIBILITY_3_0_8 float y;", true},
        {"float y; #COMPATIBILITY_3_0_8", false},
        {"#COMPATIBILITY_3_0_8x", false},
        {"#compatibility_3_0_8", false},
    };
    ExpectParses(cases, std::size(cases));
}

TEST(DspGrammar, DeclaredAndReservedNames) {
    const ParseCase cases[] = {
        {"float sine;", false},
        {"float dtriangle;", false},
        {"float sinewave, sine_, sine1;", true},
        {"#COMPATIBILITY_3_0_8\r\nfloat sine, cosine, dsawtooth;", true},
        {"int rax;", false},
        {"#COMPATIBILITY_3_0_8 int rax;", false},
        {"float eax;", false},
        {"float raxx, eax1, rsp, esp;", true},
        {"float a, a;", false},
        {"float a; int a;", false},
        {"float a[2]; float a;", false},
        {"float a, ab;", true},
        {"float ra, rax;", true},
        {"float _PI;", false},
        {"float _SAMPLE_POS_OFFSET;", false},
        {"#COMPATIBILITY_3_0_8 float _PI;", true},
        {"float y; y = _PI + _SAMPLE_POS_OFFSET;", true},
        {"#COMPATIBILITY_3_0_8 float y; y = _PI;", false},
        {"float Float, float, stage, hop, loop, abs, min;", true},
        {"float 1a;", false},
        {"float _1, __f_st1;", true},
        {"float y; z = 1;", false},
    };
    ExpectParses(cases, std::size(cases));
}

TEST(DspGrammar, DeclarationForms) {
    const ParseCase cases[] = {
        {"float b[0];", false},
        {"float b[x];", false},
        {"float b[2147483648];", false},
        {"float b[0x80000000];", false},
        {"float b[2147483647];", true},
        {"float b[0x10];", true},
        {"float b [ 4 ] ;", true},
        {"float b[4] = 1.5, c[2] = {1, 2, 3, 4};", true},
        {"float a = rand(0,1);", false},
        {"float b[8] = rand(-1,1);", true},
        {"float b[8] = rand();", true},
        {"float b[8] = rand(2);", true},
        {"double d[8] = rand(-1.5, 0x3ff0000000000000);", true},
        {"int i[8] = rand(-3, 3);", true},
        {"bool b[4] = rand();", false},
        {"bool b[4] = true, c = {true, false, false, true};", true},
        {"float a = {1,2,3};", false},
        {"float a = {1,2,3,4};", true},
        {"float a = {1,2,3,4,5};", false},
        {"float a = 1e3, b = -.5, c = 1., d = 0x3f800000, e = +2E-2;", true},
        {"float a = 0x123456789;", false},
        {"double a = 0x123456789ABCDEF0;", true},
        {"int i = 1.5;", false},
        {"int i = 0xffffffff, j = -2147483648, k = 2147483647;", true},
        {"int i = 2147483648;", false},
        {"bool b = 1;", false},
        {"bool b = false;", true},
        {"streamin a = 1;", false},
        {"streamin a[4];", false},
        {"streamin a, b; polyin c; monoin d; streamdoublein e; polydoublein f; monodoublein g;", true},
        {"streamboolin h; polyboolin i; polyintin j;", true},
        {"streamout a; polyout b; monoout c; streamdoubleout d; polydoubleout e; monodoubleout f;", true},
        {"streamboolout g; polyboolout h; polyintout i;", true},
        {"memin m;", false},
        {"memin m[4]; floatarrayin f[8], g[2];", true},
        {"intarrayin i[4];", false},
        {"streaminx a;", false},
        {"float;", false},
        {"float a b;", false},
        {"float a; a = 1; float b;", false},
    };
    ExpectParses(cases, std::size(cases));
}

TEST(DspGrammar, StatementsAndBlocks) {
    const ParseCase cases[] = {
        {"float y; hop(16) { }", true},
        {"float y; hop(8192) { y = 1; } hop(2) { }", true},
        {"float y; hop(10) { }", false},
        {"float y; hop(0x10) { }", false},
        {"float y; hop(16x) { }", false},
        {"float y; hop(160) { }", false},
        {"float y; hop(16384) { }", false},
        {"float y; hop(1) { }", false},
        {"loop(0x8000) { }", true},
        {"loop(0) { }", true},
        {"loop(40000) { }", true},
        {"float n; loop(n) { }", true},
        {"loop(n) { }", false},
        {"stage(0x2) { }", true},
        {"stage(0) { } stage(1) { } stage(3) { }", true},
        {"stage(4) { }", false},
        {"stage(0) { stage(1) { } }", false},
        {"hop(2) { stage(1) { } }", false},
        {"loop(2) { stage(1) { } }", false},
        {"float y; stage(0) { hop(4) { loop(3) { hop(2) { y = 1; } } } }", true},
        {"float y; hop(2) { y = 1; }} ", false},
        {"float y; hop(2) { y = 1;", false},
        {"float a; a + = 1;", true},
        {"float a; a -= 1; a*=2; a/=2; a&=a; a|=a; a~=a; a%=2; a^=2;", true},
        {"float a; a != 1;", false},
        {"float a; a =+1;", true},
        {"float a; a =+ 1;", false},
        {"float a; a = + 1;", false},
        {"float a; a = 1", false},
        {"float y{0};", false},
        {"float y; y{0,2} = 1; y(3) = 1; y{1}(0) = 1; y { 3 , 1 } ( 2 ) = 1;", true},
        {"float y; y{4} = 1;", false},
        {"float y; y(0)(1) = 1;", false},
        {"float y; y{} = 1;", false},
        {"float a[4], y; a[1] = y; a[y] = 1; a [ 2 ] {0} (1) += 1;", true},
        {"float a[4]; a = 1;", false},
        {"float a; a[1] = 1;", false},
    };
    ExpectParses(cases, std::size(cases));
}

TEST(DspGrammar, ExpressionsAndOperands) {
    const ParseCase cases[] = {
        {"float x; x = - 5;", false},
        {"float x; x = -5;", true},
        {"float x, y; x = - y;", true},
        {"float x; x = -(5);", true},
        {"float x; x = - .5;", false},
        {"float x; x = -.5 + +1 - -2;", true},
        {"float x, y; x = !y + ~y + !!y + - - y;", true},
        {"float x, y; x = y != y;", true},
        {"float x, y; x = ! = y;", false},
        {"float y; y = 0x400921FB54442D18;", true},
        {"float y; y = 0x12345678A;", false},
        {"float y; y = 0x12345678;", true},
        {"float y; y = 0x1234567890ABCDEF1;", false},
        {"float y; y = 1 2;", false},
        {"float y, abs; y = abs(2) + abs;", true},
        {"float y; y = abs;", false},
        {"float y, a, b; y = min(a, b) + max(1, 2) + pow(2, 3) + sin1(0.5) + rndint(a) + log10(b);", true},
        {"float y, a; y = min(a);", false},
        {"float y, a, b; y = sin1(a, b);", false},
        {"float y; y = sin1 (0.5);", true},
        {"float y; y = 1 ? 2 : 3;", true},
        {"float y, a, b, c, d, e; y = a ? b : c ? d : e;", true},
        {"float y, a, b, c, d, e; y = a ? b ? c : d : e;", false},
        {"float y, a, b, c, d, e; y = a ? (b ? c : d) : e;", true},
        {"float y; y = 2^3^2;", true},
        {"float y, a, b, c, d; y = a<<b>>c>>>d;", true},
        {"float y, a, b; y = a < < b;", false},
        {"float y, a, b; y = a <= b >= a == b < a > b & a | b ~ a % b * a / b;", true},
        {"float y, a; y = a{0,1}(2) + a(3);", true},
        {"float y, a; y = a{5};", false},
        {"float y, a[4]; y = a[1]{0}(1) + a[a[2]];", true},
        {"float y, a; y = a[1];", false},
        {"float y; y = true;", false},
        {"float y; y = ();", false},
        {"float y; y = (((1)));", true},
    };
    ExpectParses(cases, std::size(cases));
}

TEST(DspGrammar, PrecedenceAndAssociativity) {
    struct Case {
        const char* text;
        const char* trace;
    };
    const std::string names = "float y, a, b, c, d, e; ";
    const Case cases[] = {
        {"y = a + b < c;", "target:y op[=] a b c < + store"},
        {"y = a << b + c;", "target:y op[=] a b c + << store"},
        {"y = a ? b : c ? d : e;", "target:y op[=] a b c ?: d e ?: store"},
        {"y = a - b - c;", "target:y op[=] a b - c - store"},
        {"y = a * b + c % d / e;", "target:y op[=] a b * c d % e / + store"},
        {"y = 2^3^2;", "target:y op[=] #2 #3 ^ #2 ^ store"},
        {"y = -a^b;", "target:y op[=] a neg b ^ store"},
        {"y = !a & ~b | -c;", "target:y op[=] a not b not & c neg | store"},
        {"y = a >>> b >> c << d;", "target:y op[=] a b >>> c >> d << store"},
        {"y = a <= b != c;", "target:y op[=] a b <= c != store"},
        {"y = a + b << c ? d : e;", "target:y op[=] a b + c << d e ?: store"},
        {"y = (a + b) * c;", "target:y op[=] a b + c * store"},
        {"y = -5 + -a;", "target:y op[=] #-5 a neg + store"},
        {"y = 0x400921FB54442D18 + 0x3f800000 + 0x12345678 + 1.5e3;",
         "target:y op[=] ##0x400921FB54442D18 #0x3f800000 + #0x12345678 + #1.5e3 + store"},
        {"y = max(a, b) + pow(a, 2) + abs(sin1(c));", "target:y op[=] a b max() a #2 ^ + c sin1() abs() + store"},
        {"y{0,2}(1) + = a{1}(3);", "target:y tl{0} tl{2} tl(1) op[+ =] a{1}(3) store"},
        {"y = round(a) + rndint(b) + trunc(c) + int(d) + float(e);",
         "target:y op[=] a round() b round() + c trunc() + d int() + e float() + store"},
    };
    for (const Case& c : cases) EXPECT_EQ(Trace(names + c.text), c.trace) << c.text;
}

TEST(DspGrammar, ArraysBlocksAndLoopCounts) {
    struct Case {
        const char* text;
        const char* trace;
    };
    const Case cases[] = {
        {"float a[4], i; a[i + 1](2) = a[i]{1};",
         "target:a i #1 + tl(2) op[=] array:a i []{1} store[]"},
        {"float y; loop(5+1) { y = 1; }", "count(5) #5 #1 + count() loop@19 target:y op[=] #1 store endloop"},
        {"loop(0x8000) { }", "count(0x8000) loop@13 endloop"},
        {"float y; hop(4) { hop(2) { } }", "hop(4)@13 hop(2)@22 endhop endhop"},
        {"stage(0x2) { } stage(0) { }", "stage(0x2) endstage stage(0) endstage"},
        // A scalar named like a two-argument function: the failed call's argument stays pushed.
        {"float y, min; y = min(2);", "target:y op[=] #2 min(2) store"},
    };
    for (const Case& c : cases) EXPECT_EQ(Trace(c.text), c.trace) << c.text;
}

TEST(DspGrammar, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const std::size_t size = 1 << 20;
    const char* bodies[] = {"(", "- ", "!", "hop(2){", "loop(2){", "a[", "abs("};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string text = "float y, a[2]; y = ";
        if (body[0] == 'h' || body[0] == 'l') text = "float y; ";
        while (text.size() < size) text += body;
        EXPECT_FALSE(ParseDspCode(text.c_str()));
        const DspTranslation result = TranslateDspCodeWithReport(text.c_str());
        EXPECT_FALSE(result.succeeded);
        EXPECT_NE(result.error.Find("nesting deeper than"), -1) << result.error.GetString();
    }
    // Just below the limit everything parses.
    std::string text = "float y; y = ";
    for (int i = 1; i < CDspBase<CDspTranslator>::kMaxNesting; ++i) text += "(";
    text += "1";
    for (int i = 1; i < CDspBase<CDspTranslator>::kMaxNesting; ++i) text += ")";
    EXPECT_TRUE(ParseDspCode((text + ";").c_str()));
}

TEST(DspGrammar, LongFlatTextParses) {
    std::string text = "float y, a; ";
    while (text.size() < (1 << 20)) text += "y = y + a * 2 - (a < y ? 1 : 0);\r\n";
    EXPECT_TRUE(ParseDspCode(text.c_str()));
}
