// Assembler text coloured by the assembler's own grammar: the exact spans of each construct, the
// stop where the assembler stops, fresh state in every pass, and bad input.
#include "asm/AsmFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "asm/CAsmBase.h"
#include "asm/CAsmFormatter.h"
#include "support/AsmGrammarTexts.h"
#include "support/AsmTextStop.h"
#include "support/CapturingMessageSink.h"
#include "support/ColouringTable.h"

namespace {

using qm::test::ColouringCase;

// Taken from the formatter instead of repeated as numbers, so the tables below follow a change of
// its colours.
constexpr COLORREF kDirective = CAsmFormatter::kDirective;
constexpr COLORREF kKeyword = CAsmFormatter::kKeyword;
constexpr COLORREF kVariable = CAsmFormatter::kVariable;
constexpr COLORREF kValue = CAsmFormatter::kValue;
constexpr COLORREF kRegister = CAsmFormatter::kRegister;
constexpr COLORREF kFpu = CAsmFormatter::kFpuRegister;
constexpr COLORREF kUndeclared = CAsmFormatter::kUndeclaredName;
constexpr COLORREF kInactive = CAsmFormatter::kInactive;

const std::vector<qm::test::ColourName> kAsmColourNames = {
    {kDirective, "directive"}, {kKeyword, "keyword"},   {kVariable, "variable"},      {kValue, "value"},
    {kRegister, "register"},   {kFpu, "fpu register"}, {kUndeclared, "undeclared"}, {kInactive, "inactive"}};

// For tests that need only the result: -1 when the whole text was read, otherwise the offset where
// reading stopped. The spans are dropped, and the sink takes the messages of this one call.
int Format(const std::string& text) {
    CapturingMessageSink sink;
    ColourSpanList spans;
    return FormatAsmCode(text, spans);
}

// Read in binary so that line ends and zero bytes reach the parser unchanged. The order of the
// files is unspecified, so nothing may depend on it. A missing folder throws.
std::vector<std::string> CorpusTexts() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(QM_SOURCE_DIR "/fuzz/corpus/asm-text")) {
        std::ifstream file(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return texts;
}

}  // namespace

TEST(AsmFormat, EachConstructGetsItsColourInTheOrderTheGrammarMatchedIt) {
    // A row holds a title, the text, the spans as offset, covered text and colour, and the stop,
    // or -1. Offsets count the \r\n pairs: in the first row "x86_32;" takes 7 characters and the
    // line end 2, so the next statement is at 9. A stop is the start of the statement that failed,
    // not the character at fault: in "ret;\r\nmov eax, \xE9\xFF;" it is 6, where "mov" begins.
    // Spans come in the order they were matched, so they may overlap or step back, as "2", "byte"
    // and "2 byte" do.
    const std::vector<ColouringCase> cases = {
        {"a statement for the other architecture is one inactive span; after x86; colours are back",
         "x86_32;\r\nmovaps xmm0, xmm1;\r\nx86;\r\nret;",
         {{0, "x86_32;", kDirective}, {9, "movaps xmm0, xmm1;", kInactive}, {29, "x86;", kDirective},
          {35, "ret", kKeyword}},
         -1},
        {"a declaration, and its name as an operand",
         "float a = 1.5;\r\nmovaps xmm0, a;",
         {{0, "float", kKeyword}, {6, "a", kVariable}, {10, "1.5", kValue}, {16, "movaps", kKeyword},
          {23, "xmm0", kRegister}, {29, "a", kVariable}},
         -1},
        {"a name never declared there",
         "movaps xmm0, b;\r\nfloat b;",
         {{0, "movaps", kKeyword}, {7, "xmm0", kRegister}, {13, "b", kUndeclared}, {17, "float", kKeyword},
          {23, "b", kVariable}},
         -1},
        {"a jump to a label, and the label",
         "jmp far;\r\nfar: ret;",
         {{0, "jmp", kKeyword}, {4, "far", kDirective}, {10, "far:", kDirective}, {15, "ret", kKeyword}},
         -1},
        {"an x87 register with its parentheses",
         "fld st(3);",
         {{0, "fld", kKeyword}, {4, "st(3)", kFpu}},
         -1},
        {"a displacement in bytes: the unit, then the value over both words (the scale tried first "
         "keeps its span)",
         "float x;\r\nmov eax, x[2 byte];",
         {{0, "float", kKeyword}, {6, "x", kVariable}, {10, "mov", kKeyword}, {14, "eax", kRegister},
          {19, "x", kVariable}, {21, "2", kValue}, {23, "byte", kUndeclared}, {21, "2 byte", kValue}},
         -1},
        {"an address of base, scaled index and displacement",
         "add eax, [esi+ebx*4-16];",
         {{0, "add", kKeyword}, {4, "eax", kRegister}, {10, "esi", kRegister}, {14, "ebx", kRegister},
          {18, "4", kValue}, {19, "-16", kValue}},
         -1},
        {"immediates, a shift count and a stage",
         "stage 0;\r\nmov rax, 5000000000;\r\nshl eax, cl;\r\nstage3;",
         {{0, "stage 0;", kDirective}, {10, "mov", kKeyword}, {14, "rax", kRegister}, {19, "5000000000", kValue},
          {32, "shl", kKeyword}, {36, "eax", kRegister}, {41, "cl", kRegister}, {46, "stage3;", kDirective}},
         -1},
        {"constant symbols where the 64-bit forms do not hold",
         "__const k;\r\nx86_32;\r\npush k+4;\r\nx86_32_64;\r\nmov eax, [sine+ecx*4];",
         {{0, "__const", kKeyword}, {8, "k", kValue}, {12, "x86_32;", kDirective}, {21, "push k+4;", kInactive},
          {32, "x86_32_64;", kDirective}},
         44},
        {"arrays, a random initialiser and inputs",
         "float a[4] = rand(0, 1); streamin s; memin m[16];",
         {{0, "float", kKeyword}, {6, "a", kVariable}, {8, "4", kValue}, {13, "rand", kKeyword}, {18, "0", kValue},
          {21, "1", kValue}, {25, "streamin", kKeyword}, {34, "s", kVariable}, {37, "memin", kKeyword},
          {43, "m", kVariable}, {45, "16", kValue}},
         -1},
        {"an array too large to lay out is refused as the assembler refuses it; what the failed "
         "declaration tried is cut at the stop",
         "int b[2147483648];",
         {},
         0},
        {"an array whose bytes exceed an int32",
         "ret; float ok[2], big[536870912];",
         {{0, "ret", kKeyword}},
         5},
        {"a zero character ends the text without an error",
         std::string("ret;\0float 1z;", 14),
         {{0, "ret", kKeyword}},
         -1},
        {"bytes above 0x7F are no part of the language",
         "ret;\r\nmov eax, \xE9\xFF;",
         {{0, "ret", kKeyword}},
         6},
        {"an unterminated block comment stops the reading at it",
         "ret; /* open\r\nret;",
         {{0, "ret", kKeyword}},
         5},
        {"with the pragma there are no predefined names",
         "#COMPATIBILITY_3_0_8\r\nmovaps xmm0, _PI;",
         {{0, "#COMPATIBILITY_3_0_8", kDirective}, {22, "movaps", kKeyword}, {29, "xmm0", kRegister},
          {35, "_PI", kUndeclared}},
         -1},
        {"without it a predefined name is a variable",
         "movaps xmm0, _PI;",
         {{0, "movaps", kKeyword}, {7, "xmm0", kRegister}, {13, "_PI", kVariable}},
         -1},
        {"the pragma after a declaration stops the reading at its #",
         "float a; #COMPATIBILITY_3_0_8",
         {{0, "float", kKeyword}, {6, "a", kVariable}},
         9},
        {"an empty text", "", {}, -1},
        {"comments only", "// a line\r\n/* a block */ ", {}, -1},
    };
    CapturingMessageSink sink;  // the stop lines
    qm::test::ExpectColourings(&FormatAsmCode, cases, kAsmColourNames);
}

TEST(AsmFormat, TheStopLineGoesToTheDebugOutput) {
    CapturingMessageSink sink;
    ColourSpanList spans;
    EXPECT_EQ(FormatAsmCode("float a; #COMPATIBILITY_3_0_8\r\nret;", spans), 9);
    // The line quotes everything from the stop to the end of the text, line breaks included, and
    // adds one of its own.
    EXPECT_EQ(sink.DebugText(), "ASM Code Error near: #COMPATIBILITY_3_0_8\r\nret;\r\n");
    sink.Clear();
    EXPECT_EQ(FormatAsmCode("ret;", spans), -1);
    // The sink was cleared in between, so this shows that a text read to its end writes nothing.
    EXPECT_EQ(sink.DebugText(), "");
}

// Over every text of the assembler grammar's own tests, the corpus of the assembler's fuzz
// target, and every prefix of each: the colouring stops exactly where the assembler stops.
TEST(AsmFormat, StopsExactlyWhereTheAssemblerStops) {
    std::vector<std::string> texts = CorpusTexts();
    // Without this, an empty corpus folder would silently take its share out of the comparison.
    ASSERT_FALSE(texts.empty());
    const std::span<const qm::test::AsmParseText> tables[] = {
        qm::test::kAsmStatementTexts, qm::test::kAsmDeclaredNameTexts, qm::test::kAsmOperandTexts};
    for (const auto& table : tables)
        for (const qm::test::AsmParseText& c : table) texts.emplace_back(c.text);
    // These entries are of another type than those in the tables above, hence a loop of their own.
    for (const qm::test::AsmAssemblyText& c : qm::test::kAsmFormEdgeTexts) texts.emplace_back(c.text);
    for (const char* text : qm::test::kAsmMalformedDeclarationTexts) texts.emplace_back(text);
    // The other texts those two tests assemble.
    for (const char* kind : {"stream", "mono", "poly", "streamdouble", "monodouble", "polydouble", "streambool",
                             "polybool", "polyint"})
        texts.push_back(std::string(kind) + "in a; " + kind + "out b;");
    // These are copies, so a text added to the declaration or grammar tests is compared here only
    // once it is added to this list too.
    for (const char* text : {
             "polyintin p;",
             "streamin s; floatarrayin f[16]; memrefin m; intarrayin k[4]; memin x[100]; memarrayrefin r;",
             "float a = 1.5, b = {1, 2, 3, 4}, c, h = 0x3f800000; double d = {0.25, -1, 1e3, true}; int i = {0x10, "
             "-5, 7, false}; bool t = {1, 0, true, false}, u = 5;",
             "int ia[8] = rand(10); float fa[4] = rand(); double da[2] = rand(2, 5); float z[3]; float v[3] = 2; bool "
             "ba[2] = {1, 0, true, false}; int ib[2] = {1, 2, 3, 4};",
             "streamin s; __const k, q; float t; streamout u;",
             "x86_32; float a = 2; streamin s; ret; x86;",
             "float a = 1.5; double d = {0.25, 1e-3, -2.5, 3};",
             "__const k; push k+4;",
             "__const k; mov eax, [k+ecx*4];",
             "add\teax ,ebx;add [ esi ] , eax\r\n;mov ecx,[esi + ecx * 4 +16]  ;",
             "// start\nadd eax, /* first */ ebx ;\n\n add [esi], eax; /* x */ mov ecx,\n[esi+ecx*4+16]; // end",
             "x86_32; mov eax, 5; x86; ret;",
             "x86_64; ret; x86_32; cdq;",
             "x86_32; mov eax, ; x86;",
             "jmp l; x86_32; l: x86;",
             "x86_32; __const e; mov eax, e;",
             "x86_32; __const cl; push cl;",
         })
        texts.emplace_back(text);
    int compared = 0;
    for (const std::string& text : texts) {
        // The bound is inclusive, so the empty text and the full one are both tried: "ret;" gives
        // five prefixes, from "" to "ret;". Cutting at every character also produces half-written
        // names, numbers and brackets.
        for (std::size_t length = 0; length <= text.size(); ++length) {
            const std::string prefix = text.substr(0, length);
            ++compared;
            // Fatal, so the run ends at the first prefix on which the two disagree and prints it.
            ASSERT_EQ(Format(prefix), qm::test::AsmAssemblerStop(prefix)) << prefix;
        }
    }
    // Guards against a run that passes because hardly anything was compared.
    EXPECT_GT(compared, 3000);
}

TEST(AsmFormat, EveryPassStartsFresh) {
    CapturingMessageSink sink;
    const std::string text = "#COMPATIBILITY_3_0_8 x86_32; float sine, a[2]; __const k; movaps xmm0, a;";
    ColourSpanList first, second;
    EXPECT_EQ(FormatAsmCode(text, first), -1);
    EXPECT_EQ(FormatAsmCode(text, second), -1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.GetSize(), 9);  // the instruction one inactive span

    // The names and the modes of the last pass are gone.
    EXPECT_EQ(Format("movaps xmm0, a;"), -1);
    ColourSpanList spans;
    FormatAsmCode("movaps xmm0, a; push k;", spans);
    // The third span is the operand a, at offset 13. Its colour shows that the array declared by
    // the earlier passes is forgotten. The end of a span is inclusive, so a single character
    // starts and ends at 13.
    EXPECT_EQ(spans[2], ColourSpan(13, 13, kUndeclared));
    EXPECT_EQ(Format("float sine;"), 0);
    EXPECT_EQ(Format("float _PI;"), 0);
    spans.Clear();
    FormatAsmCode("ret;", spans);
    // "ret" is a keyword again and not inactive, so the x86_32 section of the earlier text has
    // ended as well.
    EXPECT_EQ(spans[0], ColourSpan(0, 2, kKeyword));
    // The assembler keeps its own state.
    EXPECT_EQ(Format("#COMPATIBILITY_3_0_8"), -1);
    EXPECT_FALSE(ParseAsmText("float sine;"));

    // Spans are appended to what the list holds.
    spans.Clear();
    spans.Add(ColourSpan(0, 0, RGB(1, 2, 3)));
    FormatAsmCode("int y;", spans);
    // The span put in by hand stays first, followed by one for "int" and one for "y". A caller
    // that wants only the new spans must clear the list itself.
    ASSERT_EQ(spans.GetSize(), 3);
    EXPECT_EQ(spans[0], ColourSpan(0, 0, RGB(1, 2, 3)));
    EXPECT_EQ(spans[1], ColourSpan(0, 2, kKeyword));
}

// Every prefix of a text that fails somewhere: no span reaches past the stop.
TEST(AsmFormat, AfterAFailedParseNoSpanLiesBeyondTheStop) {
    CapturingMessageSink sink;
    const std::string text = "float x, a[4];\r\nmov eax, x[2 byte];\r\nmovaps xmm0, a[ecx*4+8];\r\nfld st(3);\r\njmp l;";
    for (std::size_t length = 0; length <= text.size(); ++length) {
        // The added statement lacks its second operand, so every prefix ends in a failure, either
        // there or earlier where the cut left something broken.
        const std::string prefix = text.substr(0, length) + " movaps xmm0,;";
        ColourSpanList spans;
        const int stop = FormatAsmCode(prefix, spans);
        ASSERT_GE(stop, 0) << prefix;
        // Ends are inclusive, so a span may reach stop - 1 at most. Spans recorded while the
        // failing statement was being tried must therefore have been removed.
        for (const ColourSpan& span : spans) EXPECT_LT(span.end, stop) << prefix;
    }
}

TEST(AsmFormat, APassStartedInsideAnotherIsRefused) {
    CapturingMessageSink sink;
    // The formatter is held here directly, not reached through FormatAsmCode, so that a pass can
    // be opened by hand and left running.
    CAsmBase<CAsmFormatter> formatter;
    const std::string outer = "ret;";
    ColourSpanList outerSpans, innerSpans;
    // The pass works on the pointer it is given, so outer has to outlive it, up to the EndPass
    // below.
    formatter.BeginPass(outer.c_str(), outerSpans);
    EXPECT_FALSE(ParseAsmTextForColouring(formatter, "int z;", innerSpans));
    // A refusal reports a stop at 0 and adds no spans, so it looks like a text that failed at its
    // first character; the message box tells the two apart.
    EXPECT_EQ(formatter.GetStopOffset(), 0);
    EXPECT_TRUE(innerSpans.IsEmpty());
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_STREQ(sink.MessageBoxes()[0].text.GetString(), "ParseAsmTextForColouring> !formatter.IsPassRunning()");
    // Closes the outer pass at the end of its text, after which the same formatter accepts a new
    // one.
    formatter.EndPass(outer.c_str() + outer.size(), outer.c_str() + outer.size());

    EXPECT_TRUE(ParseAsmTextForColouring(formatter, "int z;", innerSpans));
    EXPECT_EQ(formatter.GetStopOffset(), -1);
    // One span for "int" and one for "z": the refused call left nothing in the list.
    EXPECT_EQ(innerSpans.GetSize(), 2);
}

TEST(AsmFormat, LargeTextsAndALargeRestInTheDebugLine) {
    CapturingMessageSink sink;
    // The declarations stand at the front so that a and b are known in all the lines that follow.
    // The text then grows to at least 1 << 20, or 1048576, characters.
    std::string text = "float a, b[16];\r\n";
    while (text.size() < (1 << 20)) text += "movaps xmm0, a; addps xmm0, b[ecx*4+16]; fld st(1); // more\r\n";
    ColourSpanList spans;
    EXPECT_EQ(FormatAsmCode(text, spans), -1);
    // The repeated line has 61 characters and so occurs about 17,000 times; six spans a line would
    // already exceed this limit.
    EXPECT_GT(spans.GetSize(), 100000);
    EXPECT_EQ(sink.DebugText(), "");

    // A failure at the start quotes the whole megabyte, once.
    const std::string failing = "movaps xmm0,; " + text;
    // Needed because the formatter appends, and the list still holds the spans of the first run.
    spans.Clear();
    EXPECT_EQ(FormatAsmCode(failing, spans), 0);
    // The message must arrive as one output, not cut into pieces, however long the quoted rest is.
    ASSERT_EQ(sink.DebugOutputs().size(), 1u);
    EXPECT_EQ(sink.DebugText(), "ASM Code Error near: " + failing + "\r\n");
}
