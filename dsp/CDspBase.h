#pragma once
// The grammar of the DSP code language, DspGrammer, on the parsing library's ordered choice with
// backtracking, written once for every user of the language: the translator's action class emits
// code, the code editor's formatter records colour spans, and both read exactly the same texts.
// Each step fires as soon as its element has matched and is not undone when an enclosing element
// fails later.
//
// Action class requirements: the name tables ScalarNames() and ArrayNames() (DspNameTable&, kept
// at one address, emptied in place), the predicate IsNotCompatibilityMode(), the operand stack's
// GetStackSize() and DiscardOperandsAbove(size), and the steps named in the definition below, all
// taking either the matched text (first, one past last) or nothing. Besides the translator's own
// steps there are points for what only a formatter marks: Token (every single token of operators
// and punctuation), Keyword (the names of built-in functions, "rand", "hop", "loop", "stage") and
// InitialValue (the value of a declarator's initialiser, braces included).
#include <cstdint>
#include <type_traits>

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_if.hpp>
#include <boost/spirit/include/classic_symbols.hpp>

#include "asm/RangeParser.h"
#include "asm/SkipGrammar.h"

// Longest-match name tables; the stored integers are never read.
using DspNameTable = boost::spirit::classic::symbols<int, char>;

template <class Actions>
class CDspBase : public Actions {
public:
    // Nesting of expressions, unary operators and blocks beyond this is refused as a syntax error,
    // so that no text can exhaust the stack of the translating thread.
    static constexpr int kMaxNesting = 256;

    CDspBase() : m_grammar(*this) {}
    CDspBase(const CDspBase&) = delete;
    CDspBase& operator=(const CDspBase&) = delete;

    // Runs the program rule and skips white space and comments once more; returns where that
    // stopped. The text was consumed completely when the result is last.
    const char* Parse(const char* first, const char* last);

    // Whether the last parse met nesting deeper than kMaxNesting.
    bool NestingExceeded() const { return m_nestingExceeded; }

private:
    template <auto Method>
    struct Step {
        CDspBase* self;
        void operator()(const char* first, const char* last) const {
            (static_cast<Actions*>(self)->*Method)(first, last);
        }
    };
    template <auto Method>
    struct Step0 {
        CDspBase* self;
        void operator()(const char*, const char*) const { (static_cast<Actions*>(self)->*Method)(); }
        void operator()(char) const { (static_cast<Actions*>(self)->*Method)(); }
    };
    struct Predicate {
        CDspBase* self;
        bool operator()() const { return self->IsNotCompatibilityMode(); }
    };
    // A declared name joins its table before the declarator step sees it.
    struct InsertName {
        CDspBase* self;
        DspNameTable* table;
        void operator()(const char* first, const char* last) const {
            table->add(first, last);
            self->StartDeclarator(first, last);
        }
    };

    // The subject, counted as one more level of nesting.
    template <class Subject>
    struct Nested : boost::spirit::classic::parser<Nested<Subject>> {
        using self_t = Nested;
        template <typename ScannerT>
        struct result {
            using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
        };
        Nested(const Subject& s, CDspBase* b) : subject(&s), base(b) {}
        template <typename ScannerT>
        typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
            if (base->m_depth >= kMaxNesting) {
                base->m_nestingExceeded = true;
                return scan.no_match();
            }
            struct Level {
                int* depth;
                ~Level() { --*depth; }
            } level{&base->m_depth};
            ++base->m_depth;
            return subject->parse(scan);
        }
        const Subject* subject;
        CDspBase* base;
    };

    // The subject; when it fails, the operands it pushed are removed again, so that a call of a
    // two-argument function that turns out to be a scalar's lane leaves no value behind.
    template <class Subject>
    struct Attempt : boost::spirit::classic::parser<Attempt<Subject>> {
        using self_t = Attempt;
        template <typename ScannerT>
        struct result {
            using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
        };
        Attempt(const Subject& s, CDspBase* b) : subject(s), base(b) {}
        template <typename ScannerT>
        typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
            const int mark = base->GetStackSize();
            auto save = scan.first;
            if (auto hit = subject.parse(scan)) return scan.create_match(hit.length(), boost::spirit::classic::nil_t(), save, scan.first);
            base->DiscardOperandsAbove(mark);
            return scan.no_match();
        }
        Subject subject;
        CDspBase* base;
    };


    struct DspGrammer : boost::spirit::classic::grammar<DspGrammer> {
        explicit DspGrammer(CDspBase& s) : self(s) {}
        CDspBase& self;

        template <typename ScannerT>
        struct definition {
            using R = boost::spirit::classic::rule<ScannerT>;
            explicit definition(const DspGrammer& g);
            const R& start() const { return Program; }

            boost::spirit::classic::chset<char> letter{"a-zA-Z"};
            boost::spirit::classic::chset<char> tail{"a-zA-Z0-9_"};
            boost::spirit::classic::chset<char> digit{"0-9"};
            DspNameTable hopSizes;

            R IdentifierChars, ReservedWord, Identifier, ScalarRef, ArrayRef, LaneDigit;
            R FloatLiteral, DoubleLiteral, IntLiteral, BoolLiteral, PositiveInt, LoopCount, StageNumber, HopSize;
            R Program, PragmaLine, Declaration, InputKeyword, ArrayInputKeyword, OutputKeyword, IoName, ArrayInput;
            R ScalarDeclName, ArrayDeclName, ArraySize, FloatDeclarator, DoubleDeclarator, IntDeclarator,
                BoolDeclarator, FloatValue, DoubleValue, IntValue, BoolValue, FloatRand, DoubleRand, IntRand;
            R Assignment, TargetLanes, TargetLane, AssignOperator, BlockBody, HopBlock, LoopBlock, StageBlock;
            R Expression, ExpressionBody, ShiftExpr, AdditiveExpr, RelationExpr, MultiplicativeExpr, PowerExpr,
                UnaryExpr, Primary, FunctionCall, OperandLanes, OperandLane;
        };
    };

    DspGrammer m_grammar;
    skip_grammar m_skipper;
    int m_depth = 0;
    bool m_nestingExceeded = false;
};

// Out of the class, so that a source which only names an explicitly instantiated parser (see
// dsp/CDspTranslator.h) does not instantiate the whole grammar for itself.
template <class Actions>
const char* CDspBase<Actions>::Parse(const char* first, const char* last) {
    namespace sp = boost::spirit::classic;
    m_depth = 0;
    m_nestingExceeded = false;
    // The skipper as the scanner's own iteration policy: it skips in place before every element.
    const char* stop = first;
    sp::scanner<const char*, sp::scanner_policies<code_skip_iteration_policy>> scan(stop, last);
    m_grammar.parse(scan);
    sp::parse_info<const char*> skipped = sp::parse(stop, last, m_skipper);
    return skipped.hit ? skipped.stop : stop;
}

template <class Actions>
template <typename ScannerT>
CDspBase<Actions>::DspGrammer::template definition<ScannerT>::definition(const DspGrammer& g) {
    using namespace boost::spirit::classic;
    using A = CDspBase;
    CDspBase* s = &g.self;
    DspNameTable& scalars = s->ScalarNames();
    DspNameTable& arrays = s->ArrayNames();
    auto kw = [this](const char* word) { return lexeme_d[str_p(word) >> ~eps_p(tail)]; };
    auto nested = [s](const R& rule) { return Nested<R>(rule, s); };
    auto inRange = [](const auto& p, std::uint64_t low, std::uint64_t high) {
        return InRange<std::decay_t<decltype(p)>, std::uint64_t>(p, low, high);
    };

    for (const char* size : {"2", "4", "8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192"})
        hopSizes.add(size);

    const uint_parser<std::uint32_t, 16, 1, 8> hex8;
    const uint_parser<std::uint64_t, 16, 1, 16> hex16;
    const uint_parser<std::uint32_t, 16, 1, 4> hex4;
    const uint_parser<std::uint32_t, 10> decimal;
    const int_parser<std::int32_t> signedDecimal;
    // Every single token of operators and punctuation is its own step; a step of the translator's
    // on a token (a block's braces) comes after it.
    const Step<&A::Token> token{s};
    auto tok = [token](const char* text) { return str_p(text)[token]; };
    const Step<&A::Keyword> keyword{s};
    const auto sign = ch_p('+') | '-';
    // Optional sign, digits with an optional fraction ("1", "1.", ".5"), optional exponent.
    const auto real = !sign >> ((+digit >> !('.' >> *digit)) | ('.' >> +digit)) >>
                      !(chset<char>("eE") >> !sign >> +digit);
    const auto lane = range_p('0', '3');

    // Names.
    IdentifierChars = lexeme_d[(letter | '_') >> *tail];
    ReservedWord = kw("rsi") | kw("rdi") | kw("rbp") | kw("rdx") | kw("rcx") | kw("rbx") | kw("rax") | kw("esi") |
                   kw("edi") | kw("ebp") | kw("edx") | kw("ecx") | kw("ebx") | kw("eax") |
                   if_p(Predicate{s})[kw("dtriangle") | kw("triangle") | kw("dsawtooth") | kw("sawtooth") |
                                      kw("dcosine") | kw("cosine") | kw("dsine") | kw("sine")];
    // A table name that is only a prefix of the word does not reject it.
    Identifier = IdentifierChars - (scalars | arrays | ReservedWord);
    ScalarRef = lexeme_d[scalars >> ~eps_p(tail)];
    ArrayRef = lexeme_d[arrays >> ~eps_p(tail)] >> eps_p('[');

    // Literals. A hex literal stops after its maximum count of digits; what follows is left to
    // the enclosing rule.
    FloatLiteral = lexeme_d[(str_p("0x") >> hex8) | real];
    DoubleLiteral = lexeme_d[(str_p("0x") >> hex16) | real];
    IntLiteral = lexeme_d[(str_p("0x") >> hex8) | signedDecimal];
    BoolLiteral = kw("true") | kw("false");
    PositiveInt = lexeme_d[(str_p("0x") >> inRange(hex8, 1, 0x7fffffff)) | inRange(decimal, 1, 0x7fffffff)];
    LoopCount = lexeme_d[(str_p("0x") >> inRange(hex4, 1, 32768)) | inRange(decimal, 1, 32768)];
    StageNumber = lexeme_d[!str_p("0x") >> lane];
    HopSize = lexeme_d[hopSizes >> ~eps_p(tail)];
    // A rule, so that its steps see where the digit stands.
    LaneDigit = lane;

    // Program structure.
    PragmaLine = (ch_p('#') >> kw("COMPATIBILITY_3_0_8"))[Step<&A::CopyPragmaLine>{s}];
    Program = *PragmaLine >> eps_p[Step0<&A::LoadPredefinedDspNames>{s}] >> *Declaration >>
              *(StageBlock | Assignment | HopBlock | LoopBlock);

    // Declarations.
    const Step<&A::SetConnectorDeclType> connectorType{s};
    const Step<&A::SetDeclType> declType{s};
    InputKeyword = (kw("streamin") | kw("polyin") | kw("monoin") | kw("streamdoublein") | kw("polydoublein") |
                    kw("monodoublein") | kw("streamboolin") | kw("polyboolin") | kw("polyintin"))[connectorType];
    ArrayInputKeyword = (kw("memin") | kw("floatarrayin"))[connectorType];
    OutputKeyword = (kw("streamout") | kw("polyout") | kw("monoout") | kw("streamdoubleout") | kw("polydoubleout") |
                     kw("monodoubleout") | kw("streamboolout") | kw("polyboolout") | kw("polyintout"))[connectorType];
    ScalarDeclName = (Identifier >> ~eps_p('['))[InsertName{s, &scalars}];
    ArrayDeclName = (Identifier >> eps_p('['))[InsertName{s, &arrays}];
    ArraySize = tok("[") >> PositiveInt[Step<&A::SetDeclArraySize>{s}] >> tok("]");
    const Step0<&A::NextScalarDeclarator> nextScalar{s};
    const Step0<&A::NextArrayDeclarator> nextArray{s};
    const Step<&A::SetDeclInitialiser> initialiser{s};
    const Step<&A::InitialValue> initialValue{s};
    IoName = ScalarDeclName[nextScalar];
    ArrayInput = (ArrayDeclName >> ArraySize)[nextArray];
    auto value = [&](const R& literal) {
        return (literal | (tok("{") >> literal >> tok(",") >> literal >> tok(",") >> literal >> tok(",") >> literal >>
                           tok("}")))[initialValue];
    };
    FloatValue = value(FloatLiteral);
    DoubleValue = value(DoubleLiteral);
    IntValue = value(IntLiteral);
    BoolValue = value(BoolLiteral);
    auto random = [&](const R& literal) {
        return kw("rand")[keyword] >> tok("(") >> !(literal >> !(tok(",") >> literal)) >> tok(")");
    };
    FloatRand = random(FloatLiteral);
    DoubleRand = random(DoubleLiteral);
    IntRand = random(IntLiteral);
    const auto assign = tok("=");
    FloatDeclarator =
        (ArrayDeclName >> ArraySize >> !((assign >> (FloatRand | FloatValue))[initialiser]))[nextArray] |
        (ScalarDeclName >> !((assign >> FloatValue)[initialiser]))[nextScalar];
    DoubleDeclarator =
        (ArrayDeclName >> ArraySize >> !((assign >> (DoubleRand | DoubleValue))[initialiser]))[nextArray] |
        (ScalarDeclName >> !((assign >> DoubleValue)[initialiser]))[nextScalar];
    IntDeclarator = (ArrayDeclName >> ArraySize >> !((assign >> (IntRand | IntValue))[initialiser]))[nextArray] |
                    (ScalarDeclName >> !((assign >> IntValue)[initialiser]))[nextScalar];
    BoolDeclarator = (ArrayDeclName >> ArraySize >> !((assign >> BoolValue)[initialiser]))[nextArray] |
                     (ScalarDeclName >> !((assign >> BoolValue)[initialiser]))[nextScalar];
    const auto comma = tok(",");
    const auto end = tok(";");
    Declaration = (OutputKeyword >> IoName >> *(comma >> IoName) >> end) |
                  (InputKeyword >> IoName >> *(comma >> IoName) >> end) |
                  (ArrayInputKeyword >> ArrayInput >> *(comma >> ArrayInput) >> end) |
                  (kw("float")[declType] >> FloatDeclarator >> *(comma >> FloatDeclarator) >> end) |
                  (kw("double")[declType] >> DoubleDeclarator >> *(comma >> DoubleDeclarator) >> end) |
                  (kw("int")[declType] >> IntDeclarator >> *(comma >> IntDeclarator) >> end) |
                  (kw("bool")[declType] >> BoolDeclarator >> *(comma >> BoolDeclarator) >> end);

    // Statements and blocks.
    TargetLanes = tok("{") >> LaneDigit[Step<&A::SelectTargetLane>{s}] >>
                  *(comma >> LaneDigit[Step<&A::SelectTargetLane>{s}]) >> tok("}");
    TargetLane = tok("(") >> LaneDigit[Step<&A::SetTargetLane>{s}] >> tok(")");
    AssignOperator = (tok("=") | ((tok("+") | tok("-") | tok("*") | tok("/") | tok("&") | tok("|") | tok("~") |
                                   tok("%") | tok("^")) >>
                                  tok("=")))[Step<&A::SetAssignOperator>{s}];
    const Step<&A::SetTargetName> targetName{s};
    Assignment = (ScalarRef[targetName] >> !TargetLanes >> !TargetLane >> AssignOperator >> Expression >> end)
                     [Step0<&A::AssignVariable>{s}] |
                 (ArrayRef[targetName] >> tok("[") >> Expression >> tok("]") >> !TargetLanes >> !TargetLane >>
                  AssignOperator >> Expression >> end)[Step0<&A::AssignArrayElement>{s}];
    BlockBody = *(Assignment | nested(HopBlock) | nested(LoopBlock));
    HopBlock = kw("hop")[keyword] >> tok("(") >> HopSize[Step<&A::BeginHop>{s}] >> tok(")") >> tok("{") >>
               BlockBody >> tok("}")[Step0<&A::EndHop>{s}];
    LoopBlock = kw("loop")[keyword][Step0<&A::BeginLoopHeader>{s}] >> tok("(") >>
                ((LoopCount[Step<&A::SetLoopCount>{s}] >> tok(")")) |
                 (Expression[Step0<&A::ClearLoopCount>{s}] >> tok(")"))) >>
                tok("{")[Step<&A::BeginLoop>{s}] >> BlockBody >> tok("}")[Step0<&A::EndLoop>{s}];
    StageBlock = kw("stage")[keyword] >> tok("(") >> StageNumber[Step<&A::BeginStage>{s}] >> tok(")") >>
                 tok("{") >> BlockBody >> tok("}")[Step0<&A::EndStage>{s}];

    // Expressions, loosest level first; every binary level is left-associative.
    Expression = nested(ExpressionBody);
    ExpressionBody = ShiftExpr >> *((tok("?") >> ShiftExpr >> tok(":") >> ShiftExpr)[Step0<&A::Conditional>{s}]);
    ShiftExpr = AdditiveExpr >> *((tok("<<") >> AdditiveExpr)[Step0<&A::OpShl>{s}] |
                                  (tok(">>") >> AdditiveExpr)[Step0<&A::OpShr>{s}] |
                                  (tok(">>>") >> AdditiveExpr)[Step0<&A::OpSar>{s}]);
    AdditiveExpr = RelationExpr >> *((tok("+") >> RelationExpr)[Step0<&A::OpAdd>{s}] |
                                     (tok("-") >> RelationExpr)[Step0<&A::OpSub>{s}]);
    RelationExpr = MultiplicativeExpr >> *((tok("<") >> MultiplicativeExpr)[Step0<&A::OpLess>{s}] |
                                           (tok("<=") >> MultiplicativeExpr)[Step0<&A::OpLessEqual>{s}] |
                                           (tok(">") >> MultiplicativeExpr)[Step0<&A::OpGreater>{s}] |
                                           (tok(">=") >> MultiplicativeExpr)[Step0<&A::OpGreaterEqual>{s}] |
                                           (tok("==") >> MultiplicativeExpr)[Step0<&A::OpEqual>{s}] |
                                           (tok("!=") >> MultiplicativeExpr)[Step0<&A::OpNotEqual>{s}] |
                                           (tok("&") >> MultiplicativeExpr)[Step0<&A::OpAnd>{s}] |
                                           (tok("|") >> MultiplicativeExpr)[Step0<&A::OpOr>{s}] |
                                           (tok("~") >> MultiplicativeExpr)[Step0<&A::OpXor>{s}]);
    MultiplicativeExpr = PowerExpr >> *((tok("%") >> PowerExpr)[Step0<&A::OpMod>{s}] |
                                        (tok("*") >> PowerExpr)[Step0<&A::OpMul>{s}] |
                                        (tok("/") >> PowerExpr)[Step0<&A::OpDiv>{s}]);
    PowerExpr = UnaryExpr >> *((tok("^") >> UnaryExpr)[Step0<&A::FuncPow>{s}]);
    // A sign before a digit or "." belongs to the literal.
    UnaryExpr = (tok("+") >> ~eps_p(digit | '.') >> nested(UnaryExpr)) |
                (tok("-") >> ~eps_p(digit | '.') >> nested(UnaryExpr))[Step0<&A::OpNegate>{s}] |
                ((ch_p('!') | '~')[token] >> ~eps_p('=') >> nested(UnaryExpr))[Step0<&A::OpNot>{s}] | Primary;
    OperandLanes = tok("{") >> LaneDigit[Step<&A::SelectOperandLane>{s}] >>
                   *(comma >> LaneDigit[Step<&A::SelectOperandLane>{s}]) >> tok("}");
    OperandLane = tok("(") >> LaneDigit[Step<&A::SetOperandLane>{s}] >> tok(")");
    // A call is tried before a scalar of the same name.
    Primary = FunctionCall | (FloatLiteral >> ~eps_p(digit))[Step<&A::PushFloatLiteral>{s}] |
              DoubleLiteral[Step<&A::PushDoubleLiteral>{s}] |
              (ScalarRef[Step<&A::SetOperandName>{s}] >> !OperandLanes >> !OperandLane)[Step0<&A::ReadOperand>{s}] |
              (ArrayRef[Step<&A::PushArrayVariable>{s}] >> tok("[") >> Expression >> tok("]") >> !OperandLanes >>
               !OperandLane)[Step0<&A::ReadArrayElement>{s}] |
              (tok("(") >> Expression >> tok(")"));
    auto call1 = [&](const char* name, auto step) {
        return (kw(name)[keyword] >> tok("(") >> Expression >> tok(")"))[step];
    };
    auto call2 = [&](const char* name, auto step) {
        const auto call = (kw(name)[keyword] >> tok("(") >> Expression >> comma >> Expression >> tok(")"))[step];
        return Attempt<std::decay_t<decltype(call)>>(call, s);
    };
    FunctionCall = call2("min", Step0<&A::FuncMin>{s}) | call2("max", Step0<&A::FuncMax>{s}) |
                   call1("tan1", Step0<&A::FuncTan1>{s}) | call1("cos1", Step0<&A::FuncCos1>{s}) |
                   call1("sin1", Step0<&A::FuncSin1>{s}) | call1("bool", Step0<&A::FuncBool>{s}) |
                   call1("double", Step0<&A::FuncDouble>{s}) | call1("float", Step0<&A::FuncFloat>{s}) |
                   call1("ceil", Step0<&A::FuncCeil>{s}) | call1("floor", Step0<&A::FuncFloor>{s}) |
                   call1("sign", Step0<&A::FuncSign>{s}) | call1("trunc", Step0<&A::FuncTrunc>{s}) |
                   call1("int", Step0<&A::FuncInt>{s}) | call1("round", Step0<&A::FuncRound>{s}) |
                   call1("rndint", Step0<&A::FuncRound>{s}) | call1("ln", Step0<&A::FuncLn>{s}) |
                   call1("log2", Step0<&A::FuncLog2>{s}) | call1("log10", Step0<&A::FuncLog10>{s}) |
                   call1("sqrt", Step0<&A::FuncSqrt>{s}) | call1("exp", Step0<&A::FuncExp>{s}) |
                   call1("abs", Step0<&A::FuncAbs>{s}) | call2("pow", Step0<&A::FuncPow>{s});
}
