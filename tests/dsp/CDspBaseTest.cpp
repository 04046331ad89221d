// The grammar of the DSP code language: what it reads, what it refuses, and in which order its
// steps fire. A recording action class writes every step of statements, blocks and expressions as
// one token, so the trace of an expression is its postfix form.
#include "dsp/CDspBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dsp/CDspTranslator.h"
#include "dsp/DspTranslate.h"
#include "support/DspGrammarTexts.h"

namespace {

// Records the grammar's steps as text, so that a test compares one string per input. CDspBase
// takes this class as its base, and the steps below replace those of CDspTranslator that share
// their name; a step without a replacement here still runs the translator's own. Trace() feeds a
// text to the parser and returns the collected tokens, while the ExpectParses tests ask just for a
// yes or no from ParseDspCode. Tokens appear in the order in which the steps fire, so a change in
// precedence, associativity or step order shows up as a different string.
class RecordingSteps : public CDspTranslator {
public:
    std::string trace;

    void SetTargetName(const char* f, const char* l) { Add("target:" + std::string(f, l)); }
    // Called once per lane digit. Braces mark the lanes written and parentheses the lane
    // broadcast, so y{0,2}(1) gives tl{0} tl{2} tl(1).
    void SelectTargetLane(const char* d, const char*) { Add(std::string("tl{") + *d + "}"); }
    void SetTargetLane(const char* d, const char*) { Add(std::string("tl(") + *d + ")"); }
    // The operator is kept as written, blanks included: "+ =" is recorded as op[+ =].
    void SetAssignOperator(const char* f, const char* l) { Add("op[" + std::string(f, l) + "]"); }
    void AssignVariable() { Add("store"); }
    void AssignArrayElement() { Add("store[]"); }
    // The offset is that of the length literal, not of the keyword: in "float y; hop(4)" the 4
    // stands at 13. Translated code uses the same number in its jump labels, as in hop13.
    void BeginHop(const char* f, const char* l) { Add("hop(" + std::string(f, l) + ")@" + Offset(f)); }
    void EndHop() { Add("endhop"); }
    // Fires as soon as a literal has been read as the count, before it is known whether the
    // expression goes on. For loop(5+1) it records count(5), and ClearLoopCount withdraws that
    // after the sum has been traced.
    void SetLoopCount(const char* f, const char* l) { Add("count(" + std::string(f, l) + ")"); }
    void ClearLoopCount() { Add("count()"); }
    // Here the offset is that of the opening brace: 13 in "loop(0x8000) { }".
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
    // Literals are recorded by their source text, not their value. One # stands for float and two
    // for double, which tells an 8-digit hex pattern from a 16-digit one.
    void PushFloatLiteral(const char* f, const char* l) { Add("#" + std::string(f, l)); }
    void PushDoubleLiteral(const char* f, const char* l) { Add("##" + std::string(f, l)); }
    // Emits nothing yet: the name waits here, and its lane selectors in m_lanes, until ReadOperand
    // joins them into one token such as a{1}(3).
    void SetOperandName(const char* f, const char* l) { m_operand.assign(f, l); }
    void SelectOperandLane(const char* d, const char*) { m_lanes += std::string("{") + *d + "}"; }
    void SetOperandLane(const char* d, const char*) { m_lanes += std::string("(") + *d + ")"; }
    void ReadOperand() { Add(m_operand + TakeLanes()); }
    void PushArrayVariable(const char* f, const char* l) { Add("array:" + std::string(f, l)); }
    // The index expression has been read by now and has taken its own lanes, so what is left in
    // m_lanes was written after the closing bracket: a[i]{1} ends in []{1}.
    void ReadArrayElement() { Add("[]" + TakeLanes()); }

private:
    void Add(const std::string& token) {
        if (!trace.empty()) trace += ' ';
        trace += token;
    }
    // Valid only for pointers into the buffer that was given to BeginParse, as the inherited
    // m_textStart is the origin.
    std::string Offset(const char* at) const { return std::to_string(at - m_textStart); }
    // Swapping empties m_lanes, so the selectors of one operand don't show up on the next.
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
    // The parser outlives the call, so the trace of the previous text must be cleared before the
    // next one is parsed.
    static CDspBase<RecordingSteps> parser;
    parser.BeginTranslation();
    parser.trace.clear();
    parser.BeginParse(text.c_str());
    // Parse returns the place where it stopped. A text that is accepted just up to some point
    // counts as a syntax error, even though steps have been recorded by then.
    const bool whole = parser.Parse(text.c_str(), text.c_str() + text.size()) == text.c_str() + text.size();
    parser.EndTranslation();
    return whole ? parser.trace : "syntax error";
}

// N is deduced from the table, so a row added to it is tested without a change here.
template <std::size_t N>
void ExpectParses(const qm::test::DspGrammarText (&cases)[N]) {
    for (const qm::test::DspGrammarText& c : cases) EXPECT_EQ(ParseDspCode(c.text), c.parses) << c.text;
}

}  // namespace

TEST(DspGrammar, SkipperAndPragma) { ExpectParses(qm::test::kDspSkipperAndPragmaTexts); }

TEST(DspGrammar, DeclaredAndReservedNames) { ExpectParses(qm::test::kDspNameTexts); }

TEST(DspGrammar, DeclarationForms) { ExpectParses(qm::test::kDspDeclarationTexts); }

TEST(DspGrammar, StatementsAndBlocks) { ExpectParses(qm::test::kDspStatementTexts); }

TEST(DspGrammar, ExpressionsAndOperands) { ExpectParses(qm::test::kDspExpressionTexts); }

TEST(DspGrammar, PrecedenceAndAssociativity) {
    struct Case {
        const char* text;
        const char* trace;
    };
    // Declarations leave no token, which is why the expected traces start at target:y.
    const std::string names = "float y, a, b, c, d, e; ";
    // Several rows differ from C. Comparisons bind tighter than + and -, so a + b < c is a + (b <
    // c). The conditional groups to the left: a ? b : c ? d : e is (a ? b : c) ? d : e. The power
    // operator does so too, making 2^3^2 equal to (2^3)^2 = 64 and not 512, and a sign binds
    // tighter than it, so -a^b is (-a)^b. A minus before a literal becomes part of it (#-5), while
    // before a name it is a separate neg step.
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
    // An element store traces its index before the lanes and the operator, then closes with
    // store[] in place of store.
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
    // At about a million characters, "(" alone opens 1048576 levels, far more than recursion could
    // be expected to survive without a limit.
    const std::size_t size = 1 << 20;
    const char* bodies[] = {"(", "- ", "!", "hop(2){", "loop(2){", "a[", "abs("};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string text = "float y, a[2]; y = ";
        // Blocks are statements and can't follow "y = ", so the hop and loop bodies start from a
        // bare declaration.
        if (body[0] == 'h' || body[0] == 'l') text = "float y; ";
        while (text.size() < size) text += body;
        EXPECT_FALSE(ParseDspCode(text.c_str()));
        const DspTranslation result = TranslateDspCodeWithReport(text.c_str());
        EXPECT_FALSE(result.succeeded);
        // The texts are also unclosed and would be refused for that alone; the message proves that
        // the depth limit stopped them.
        EXPECT_NE(result.error.Find("nesting deeper than"), -1) << result.error.GetString();
    }
    // Just below the limit everything parses.
    std::string text = "float y; y = ";
    // Starting at 1 gives kMaxNesting - 1 parentheses, and the second loop closes the same number.
    for (int i = 1; i < CDspBase<CDspTranslator>::kMaxNesting; ++i) text += "(";
    text += "1";
    for (int i = 1; i < CDspBase<CDspTranslator>::kMaxNesting; ++i) text += ")";
    EXPECT_TRUE(ParseDspCode((text + ";").c_str()));
}

// The counterpart to the nesting test: as long a text, but its parentheses close within their
// statement, so the limit must depend on open levels and not on length.
TEST(DspGrammar, LongFlatTextParses) {
    std::string text = "float y, a; ";
    while (text.size() < (1 << 20)) text += "y = y + a * 2 - (a < y ? 1 : 0);\r\n";
    EXPECT_TRUE(ParseDspCode(text.c_str()));
}
