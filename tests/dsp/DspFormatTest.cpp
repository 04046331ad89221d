// DSP code coloured by the language's own grammar: the exact spans of each construct, the stop
// where the translator stops, fresh state in every pass, and bad input.
#include "dsp/DspFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "dsp/CDspBase.h"
#include "dsp/CDspFormatter.h"
#include "dsp/DspTranslate.h"
#include "support/CapturingMessageSink.h"
#include "support/ColouringTable.h"
#include "support/DspCode.h"
#include "support/DspGrammarTexts.h"

namespace {

using qm::test::ColouringCase;

constexpr COLORREF kDirective = CDspFormatter::kDirective;
constexpr COLORREF kSymbol = CDspFormatter::kSymbol;
constexpr COLORREF kKeyword = CDspFormatter::kKeyword;
constexpr COLORREF kVariable = CDspFormatter::kVariable;
constexpr COLORREF kValue = CDspFormatter::kValue;

// Pairs each colour with a readable name for the colouring checks.
const std::vector<qm::test::ColourName> kDspColourNames = {
    {kDirective, "directive"}, {kSymbol, "symbol"}, {kKeyword, "keyword"}, {kVariable, "variable"}, {kValue, "value"}};

// Gives only the stop offset: -1 when the whole text was read, otherwise the offset of the
// declaration or statement where the reading stopped. The spans are dropped.
int Format(const std::string& text) {
    ColourSpanList spans;
    return FormatDspCode(text, spans);
}

std::vector<std::string> CorpusTexts() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(QM_SOURCE_DIR "/fuzz/corpus/dsp-translate")) {
        // Binary mode keeps line breaks and odd bytes as they are stored, which matters because
        // stops are byte offsets.
        std::ifstream file(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return texts;
}

}  // namespace

TEST(DspFormat, EachConstructGetsItsColourInTheOrderTheGrammarMatchedIt) {
    const std::vector<ColouringCase> cases = {
        {"the pragma makes the wave names ordinary names",
         "#COMPATIBILITY_3_0_8\r\nfloat sine;",
         {{0, "#COMPATIBILITY_3_0_8", kDirective},
          {22, "float", kKeyword},
          {28, "sine", kVariable},
          {32, ";", kSymbol}},
         -1},
        {"without it a wave name cannot be declared; the type keyword keeps its colour",
         "float sine;",
         {{0, "float", kKeyword}},
         0},
        {"a predefined name is a variable",
         "float y;\r\ny = _PI;",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}, {10, "y", kVariable}, {12, "=", kSymbol},
          {14, "_PI", kVariable}, {17, ";", kSymbol}},
         -1},
        {"with the pragma there are no predefined names: the statement stops the reading",
         "#COMPATIBILITY_3_0_8\r\nfloat y;\r\ny = _PI;",
         {{0, "#COMPATIBILITY_3_0_8", kDirective}, {22, "float", kKeyword}, {28, "y", kVariable}, {29, ";", kSymbol},
          {32, "y", kVariable}, {34, "=", kSymbol}},
         32},
        {"an array with a random initialiser: its bounds stay black",
         "float a[4] = rand(0, 1);",
         {{0, "float", kKeyword}, {6, "a", kVariable}, {7, "[", kSymbol}, {8, "4", kValue}, {9, "]", kSymbol},
          {11, "=", kSymbol}, {13, "rand", kKeyword}, {17, "(", kSymbol}, {19, ",", kSymbol}, {22, ")", kSymbol},
          {23, ";", kSymbol}},
         -1},
        {"a connector declaration and a use of its name",
         "monoin x;\r\nx = 0.5;",
         {{0, "monoin", kSymbol}, {7, "x", kVariable}, {8, ";", kSymbol}, {11, "x", kVariable}, {13, "=", kSymbol},
          {15, "0.5", kValue}, {18, ";", kSymbol}},
         -1},
        {"nine hex digits, the ninth a decimal digit: double precision",
         "float y;\r\ny = 0x123456789;",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}, {10, "y", kVariable}, {12, "=", kSymbol},
          {14, "0x123456789", kSymbol}, {25, ";", kSymbol}},
         -1},
        {"eight hex digits: single precision",
         "float y;\r\ny = 0x12345678;",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}, {10, "y", kVariable}, {12, "=", kSymbol},
          {14, "0x12345678", kValue}, {24, ";", kSymbol}},
         -1},
        {"3 is no hop size: the reading stops at the block",
         "float y;\r\nhop(3) { }",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}, {10, "hop", kKeyword}, {13, "(", kSymbol}},
         10},
        {"a hop block",
         "float y;\r\nhop(2048) { y = 1; }",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}, {10, "hop", kKeyword}, {13, "(", kSymbol},
          {14, "2048", kValue}, {18, ")", kSymbol}, {20, "{", kSymbol}, {22, "y", kVariable}, {24, "=", kSymbol},
          {26, "1", kValue}, {27, ";", kSymbol}, {29, "}", kSymbol}},
         -1},
        {"a four-value initial value: its tokens first, then one span over all of it",
         "float v = {1, 2, 3, 4};",
         {{0, "float", kKeyword}, {6, "v", kVariable}, {8, "=", kSymbol}, {10, "{", kSymbol}, {12, ",", kSymbol},
          {15, ",", kSymbol}, {18, ",", kSymbol}, {21, "}", kSymbol}, {10, "{1, 2, 3, 4}", kValue}, {22, ";", kSymbol}},
         -1},
        {"lanes, a compound operator and a sign tried as an operator before the literal wins",
         "float y, a; y{0,2}(1) += a(3) - -2;",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ",", kSymbol}, {9, "a", kVariable}, {10, ";", kSymbol},
          {12, "y", kVariable}, {13, "{", kSymbol}, {14, "0", kValue}, {15, ",", kSymbol}, {16, "2", kValue},
          {17, "}", kSymbol}, {18, "(", kSymbol}, {19, "1", kValue}, {20, ")", kSymbol}, {22, "+", kSymbol},
          {23, "=", kSymbol}, {25, "a", kVariable}, {26, "(", kSymbol}, {27, "3", kValue}, {28, ")", kSymbol},
          {30, "-", kSymbol}, {32, "-", kSymbol}, {32, "-2", kValue}, {34, ";", kSymbol}},
         -1},
        {"loop counts, a counting expression and a stage",
         "float n; loop(16) { } loop(n) { } stage(0x2) { }",
         {{0, "float", kKeyword}, {6, "n", kVariable}, {7, ";", kSymbol}, {9, "loop", kKeyword}, {13, "(", kSymbol},
          {14, "16", kValue}, {16, ")", kSymbol}, {18, "{", kSymbol}, {20, "}", kSymbol}, {22, "loop", kKeyword},
          {26, "(", kSymbol}, {27, "n", kVariable}, {28, ")", kSymbol}, {30, "{", kSymbol}, {32, "}", kSymbol},
          {34, "stage", kKeyword}, {39, "(", kSymbol}, {40, "0x2", kValue}, {43, ")", kSymbol}, {45, "{", kSymbol},
          {47, "}", kSymbol}},
         -1},
        {"array inputs, outputs and bool values",
         "memin m[8]; streamout s; bool b = true;",
         {{0, "memin", kSymbol}, {6, "m", kVariable}, {7, "[", kSymbol}, {8, "8", kValue}, {9, "]", kSymbol},
          {10, ";", kSymbol}, {12, "streamout", kSymbol}, {22, "s", kVariable}, {23, ";", kSymbol},
          {25, "bool", kKeyword}, {30, "b", kVariable}, {32, "=", kSymbol}, {34, "true", kValue}, {38, ";", kSymbol}},
         -1},
        {"functions; a scalar named like one keeps the spans of the call that failed",
         "float y, min; y = min(2) + sqrt(2);",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ",", kSymbol}, {9, "min", kVariable}, {12, ";", kSymbol},
          {14, "y", kVariable}, {16, "=", kSymbol}, {18, "min", kKeyword}, {21, "(", kSymbol}, {22, "2", kValue},
          {18, "min", kVariable}, {21, "(", kSymbol}, {22, "2", kValue}, {23, ")", kSymbol}, {25, "+", kSymbol},
          {27, "sqrt", kKeyword}, {31, "(", kSymbol}, {32, "2", kValue}, {33, ")", kSymbol}, {34, ";", kSymbol}},
         -1},
        {"an undeclared name stops the statement; what was tried keeps its spans",
         "float y; y = a ? 1 : 2;",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}, {9, "y", kVariable}, {11, "=", kSymbol}},
         9},
        {"an empty text", "", {}, -1},
        {"comments only", "// a line\r\n/* a block */ ", {}, -1},
        {"an unterminated block comment stops the reading at it",
         "float y; /* open\r\ny = 1;",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}},
         9},
        {"a zero character ends the text without an error",
         std::string("float y;\0float 1z;", 18),
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}},
         -1},
        {"bytes above 0x7F are no part of the language",
         "float y;\r\ny = \xE9\xFF;",
         {{0, "float", kKeyword}, {6, "y", kVariable}, {7, ";", kSymbol}, {10, "y", kVariable}, {12, "=", kSymbol}},
         10},
    };
    // The cases go through the public function, so the spans and the returned stop are those a
    // caller gets.
    qm::test::ExpectColourings(&FormatDspCode, cases, kDspColourNames);
}

// Over every text of the grammar's own tests, the corpus of the translator's fuzz target, and every
// prefix of each: the colouring stops exactly where the translator stops.
TEST(DspFormat, StopsExactlyWhereTheTranslatorStops) {
    std::vector<std::string> texts = CorpusTexts();
    // Without corpus files the comparison would quietly run on the tables alone.
    ASSERT_FALSE(texts.empty());
    // The tables are held as spans because their lengths differ.
    const std::span<const qm::test::DspGrammarText> tables[] = {
        qm::test::kDspSkipperAndPragmaTexts, qm::test::kDspNameTexts, qm::test::kDspDeclarationTexts,
        qm::test::kDspStatementTexts, qm::test::kDspExpressionTexts};
    for (const auto& table : tables)
        for (const qm::test::DspGrammarText& c : table) texts.emplace_back(c.text);
    for (const qm::test::DspTranslationCase& c : qm::test::kDspDeclarationLineCases) texts.emplace_back(c.source);
    int compared = 0;
    for (const std::string& text : texts) {
        // Runs from the empty text to the full one, both included. The cuts fall inside words,
        // numbers, comments and blocks, which gives many broken inputs from each text.
        for (std::size_t length = 0; length <= text.size(); ++length) {
            const std::string prefix = text.substr(0, length);
            const int translator = qm::test::DspTranslatorStop(prefix);
            // The value -2 marks a prefix for which there is no stop to compare, so it is left out
            // and not counted.
            if (translator == -2) continue;
            ++compared;
            // ASSERT ends the test at the first difference and prints the prefix, which is then
            // the shortest failing one of its text.
            ASSERT_EQ(Format(prefix), translator) << prefix;
        }
    }
    // Guards against the skip above: if nearly all prefixes were left out, the loop would pass
    // without having compared much.
    EXPECT_GT(compared, 3000);
}

TEST(DspFormat, EveryPassStartsFresh) {
    const std::string text = "#COMPATIBILITY_3_0_8 float sine, a[2]; a[1] = sine;";
    ColourSpanList first, second;
    EXPECT_EQ(FormatDspCode(text, first), -1);
    EXPECT_EQ(FormatDspCode(text, second), -1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.GetSize(), 16);

    // The names and the mode of the last pass are gone.
    EXPECT_EQ(Format("a[1] = sine;"), 0);
    EXPECT_EQ(Format("float sine;"), 0);
    EXPECT_EQ(Format("float y; y = _PI;"), -1);
    // The translator keeps its own state.
    EXPECT_EQ(Format("#COMPATIBILITY_3_0_8"), -1);
    EXPECT_FALSE(ParseDspCode("float sine;"));

    // Spans are appended to what the list holds.
    ColourSpanList spans;
    spans.Add(ColourSpan(0, 0, RGB(1, 2, 3)));
    FormatDspCode("float y;", spans);
    // One span was there before, and the declaration adds three: the keyword, the name and the
    // semicolon.
    ASSERT_EQ(spans.GetSize(), 4);
    EXPECT_EQ(spans[0], ColourSpan(0, 0, RGB(1, 2, 3)));
    // The second number is the offset of the last character, not a length: the five letters of the
    // keyword cover 0 to 4.
    EXPECT_EQ(spans[1], ColourSpan(0, 4, kKeyword));
}

TEST(DspFormat, APassStartedInsideAnotherIsRefused) {
    // Catches the message box that the refusal raises, so its text can be checked.
    CapturingMessageSink sink;
    CDspBase<CDspFormatter> formatter;
    const std::string outer = "float y;";
    ColourSpanList outerSpans, innerSpans;
    // Opening a pass by hand and leaving it open stands for a parse still in progress on the same
    // formatter.
    formatter.BeginPass(outer.c_str(), outerSpans);
    // The refusal happens before anything is read: the stop is at 0, no span is added and exactly
    // one message is raised.
    EXPECT_FALSE(ParseDspCodeForColouring(formatter, "float z;", innerSpans));
    EXPECT_EQ(formatter.GetStopOffset(), 0);
    EXPECT_TRUE(innerSpans.IsEmpty());
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_STREQ(sink.MessageBoxes()[0].text.GetString(), "ParseDspCodeForColouring> !formatter.IsPassRunning()");
    // Closing the outer pass makes the formatter usable again, as the next call shows.
    formatter.EndPass(outer.c_str() + outer.size(), outer.c_str() + outer.size());

    EXPECT_TRUE(ParseDspCodeForColouring(formatter, "float z;", innerSpans));
    EXPECT_EQ(formatter.GetStopOffset(), -1);
    // The keyword, the name and the semicolon. Nothing is left over from the refused call, which
    // used the same list.
    EXPECT_EQ(innerSpans.GetSize(), 3);
}

TEST(DspFormat, LargeAndDeeplyNestedTextsEndWithoutExhaustingTheStack) {
    // The text grows to just over a megabyte of statements that follow one another without
    // nesting, so its size alone must not make the reading go deeper.
    std::string flat = "float y, a; ";
    while (flat.size() < (1 << 20)) flat += "y = y + a * 2 - (a < y ? 1 : 0);\r\n";
    ColourSpanList spans;
    EXPECT_EQ(FormatDspCode(flat, spans), -1);
    // Each line of 34 characters holds 18 tokens. About 30,800 lines give some 555,000 of them, so
    // a count above 500,000 shows that the colouring went on to the end.
    EXPECT_GT(spans.GetSize(), 500000);

    // Refused at the nesting bound: the statement is where the reading stops, as for the translator.
    const char* bodies[] = {"(", "- ", "!", "abs("};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string text = "float y; y = ";
        for (int i = 0; i < 10000; ++i) text += body;
        text += "1";
        // The assignment begins at 9, right after the declaration and its space. The whole
        // statement is refused, however deep the reading got into it.
        EXPECT_EQ(Format(text), 9);
        EXPECT_EQ(qm::test::DspTranslatorStop(text), 9);
    }
    std::string blocks = "float y; ";
    // The blocks are never closed. No fixed offset is expected here, only the same answer from the
    // colouring and the translator.
    for (int i = 0; i < 10000; ++i) blocks += "hop(2){";
    EXPECT_EQ(Format(blocks), qm::test::DspTranslatorStop(blocks));
}
