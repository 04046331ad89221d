/*
 * Checks how the code parser turns a formatter's result into coloured lines and an error mark. A
 * formatter gets the whole text, adds spans and returns the offset at which it stopped, or -1; the
 * parser splits the spans by line, sets flag 1 on the line of the stop and tells the component
 * whether it has an error. The first tests script the formatter to pin down this handling by
 * itself, the last two run the formatters a component starts with. The flags live in the editor's
 * state, so a text has to be restored into the editor before it is parsed.
 */
#include "stream/CCodeParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineEditor.h"
#include "core/CModuleContents.h"
#include "stream/CInstStreamCode.h"
#include "support/CapturingMessageSink.h"
#include "support/StreamSection.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A DSP code component whose colouring goes through a scripted formatter.
struct ColouredCode {
    // The module's contents own the component, so code and parser are borrowed pointers that last
    // as long as section. The formatter captures this, so the object must stay where it was made.
    ColouredCode() {
        std::unique_ptr<CInst> made = CreateComponent(154, &section.synth, section.Root(), 40, 10);
        code = static_cast<CInstStreamCode*>(section.Root()->GetContents().AddComponent(std::move(made)));
        parser = static_cast<CCodeParser*>(code->GetParser());
        const auto scripted = [this](std::string text, ColourSpanList& spans) {
            seen = text;
            for (const ColourSpan& span : script) spans.Add(span);
            return stop;
        };
        // The DSP code formatter comes first and the assembler's second; here one script serves
        // both.
        parser->SetFormatters(scripted, scripted);
    }
    // The drawing editor with the text, coloured as `kind`.
    std::vector<ColourSpanList> Colour(const char* text, int kind = CInstStreamCode::DspCode) {
        // The state holds the text and no line flags, so marks of an earlier parse are not brought
        // along. A test that needs them to survive calls ParseAs itself.
        CMultiLineStateData state;
        state.text = text;
        Editor().RestoreState(state);
        std::vector<ColourSpanList> lines;
        parser->ParseAs(kind, Editor(), lines);
        return lines;
    }
    CMultiLineEditor& Editor() { return code->GetDrawingEditor(); }
    std::map<std::int32_t, std::int32_t> Flags() { return Editor().GetState().lineFlags; }

    qm::test::StreamSection section;
    CInstStreamCode* code = nullptr;
    CCodeParser* parser = nullptr;
    // Spans in offsets of the whole text, with both ends included: {0, 2} covers three characters.
    std::vector<ColourSpan> script;
    // The offset the formatter returns as its stop; -1 means it read to the end.
    int stop = -1;
    std::string seen;
};

// Builds the expected list through Add, as the formatters do, so both sides of a comparison are
// put together the same way.
ColourSpanList ListOf(std::vector<ColourSpan> spans) {
    ColourSpanList list;
    for (const ColourSpan& span : spans) list.Add(span);
    return list;
}

}  // namespace

TEST(CodeColouring, AStopInsideTheSecondLineMarksItAloneAndFlagsTheComponent) {
    ColouredCode c;
    c.script = {{0, 2, kRed}};
    c.stop = 6;
    CMultiLineStateData state;
    state.text = "abc\r\ndef\r\nghi";
    state.lineFlags = {{0, 1}, {2, 1 | 0x100}};
    c.Editor().RestoreState(state);
    std::vector<ColourSpanList> lines;
    c.parser->ParseAs(CInstStreamCode::DspCode, c.Editor(), lines);
    EXPECT_EQ(c.Flags(), (std::map<std::int32_t, std::int32_t>{{1, 1}, {2, 0x100}}));
    EXPECT_TRUE(c.code->HasError());
    EXPECT_EQ(c.seen, "abc\r\ndef\r\nghi");
    // The first line keeps its colours; what no span covers is black.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], ListOf({{0, 2, kRed}}));
    EXPECT_EQ(lines[1], ListOf({{0, 2, kBlack}}));

    c.stop = -1;
    c.parser->ParseAs(CInstStreamCode::DspCode, c.Editor(), lines);
    // A parse without a stop takes the mark away again, and still leaves 0x100.
    EXPECT_EQ(c.Flags(), (std::map<std::int32_t, std::int32_t>{{2, 0x100}}));
    EXPECT_FALSE(c.code->HasError());
}

TEST(CodeColouring, AStopBeyondTheTextMarksNothingAndTellsNothing) {
    ColouredCode c;
    c.stop = 2;
    c.Colour("ab\r\ncd");
    ASSERT_TRUE(c.code->HasError());
    c.stop = 100;
    std::vector<ColourSpanList> lines;
    // Parsed without restoring the text, so the mark and the error from before are still there,
    // and a stop outside the text must leave both as they are.
    c.parser->ParseAs(CInstStreamCode::DspCode, c.Editor(), lines);
    EXPECT_EQ(c.Flags(), (std::map<std::int32_t, std::int32_t>{{0, 1}}));
    EXPECT_TRUE(c.code->HasError());
    // The end of the text counts as the last line's.
    c.stop = 6;
    c.parser->ParseAs(CInstStreamCode::DspCode, c.Editor(), lines);
    EXPECT_EQ(c.Flags(), (std::map<std::int32_t, std::int32_t>{{1, 1}}));
}

TEST(CodeColouring, AnUnknownKindColoursNothingAndClearsTheMarkAndTheFlag) {
    ColouredCode c;
    c.stop = 0;
    c.script = {{0, 1, kBlue}};
    EXPECT_EQ(c.Colour("ab").size(), 1u);
    ASSERT_TRUE(c.code->HasError());
    EXPECT_TRUE(c.Colour("ab", 5).empty());
    EXPECT_TRUE(c.Flags().empty());
    EXPECT_FALSE(c.code->HasError());
}

TEST(CodeColouring, AssemblerTextGoesToItsOwnFormatterAndTheEditorKeepsTheLists) {
    ColouredCode c;
    int dspCalls = 0, asmCalls = 0;
    // The comma expression counts the call and then returns -1, for no stop.
    c.parser->SetFormatters([&](std::string, ColourSpanList&) { return ++dspCalls, -1; },
                            [&](std::string, ColourSpanList& spans) {
                                spans.Add(ColourSpan(0, 0, kRed));
                                return ++asmCalls, -1;
                            });
    c.Colour("a\r\nb", CInstStreamCode::AssemblerCode);
    EXPECT_EQ(dspCalls, 0);
    EXPECT_EQ(asmCalls, 1);
    // The owner's reparse fills the editor's own lists.
    CMultiLineStateData state;
    state.text = "ab\r\n";
    c.Editor().RestoreState(state);
    c.Editor().Reparse();
    // The editor's own reparse takes the kind from the component, which is DSP code here.
    EXPECT_EQ(dspCalls, 1);
    EXPECT_TRUE(c.Editor().GetColouredLines().empty());
}

// The component's own parser, with the DSP code formatter it starts with.
TEST(CodeColouring, DspCodeIsColouredByItsGrammarAndTheStopLineMarked) {
    qm::test::StreamSection section;
    std::unique_ptr<CInst> made = CreateComponent(154, &section.synth, section.Root(), 40, 10);
    auto* code = static_cast<CInstStreamCode*>(section.Root()->GetContents().AddComponent(std::move(made)));
    CMultiLineEditor& editor = code->GetDrawingEditor();
    const auto colour = [&](const char* text) {
        CMultiLineStateData state;
        state.text = text;
        editor.RestoreState(state);
        std::vector<ColourSpanList> lines;
        static_cast<CCodeParser*>(code->GetParser())->ParseAs(CInstStreamCode::DspCode, editor, lines);
        return lines;
    };
    constexpr COLORREF kGreen = RGB(0, 128, 0), kMagenta = RGB(255, 0, 255);
    // The stop is the statement's start, not the start of its line.
    std::vector<ColourSpanList> lines = colour("float y;\r\n  y = ;\r\n");
    EXPECT_EQ(editor.GetState().lineFlags, (std::map<std::int32_t, std::int32_t>{{1, 1}}));
    EXPECT_TRUE(code->HasError());
    // The line break at the end of the text does not open a third line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ListOf({{0, 4, kGreen}, {5, 5, kBlack}, {6, 6, kBlue}, {7, 7, kMagenta}}));

    // An unterminated block comment stops the reading at it: its line is marked, the rest black.
    lines = colour("float y;\r\ny = 1; /* open\r\ny = 2;");
    EXPECT_EQ(editor.GetState().lineFlags, (std::map<std::int32_t, std::int32_t>{{1, 1}}));
    ASSERT_EQ(lines.size(), 3u);
    // The last span runs from the space at 6 to the "n" at 13; the statement before the comment, 0
    // to 5, is not part of it.
    EXPECT_EQ(lines[1].Spans().back(), ColourSpan(6, 13, kBlack));
    EXPECT_EQ(lines[2], ListOf({{0, 5, kBlack}}));

    colour("float y;\r\ny = 1; /* closed */");
    EXPECT_TRUE(editor.GetState().lineFlags.empty());
    EXPECT_FALSE(code->HasError());
}

// The component's parser with both formatters it starts with: one declaration, the name in each
// language's own colour; the assembler's stop line marked as the DSP code's is.
TEST(CodeColouring, AVariableNameIsBlueInDspCodeAndGreenInAssemblerText) {
    qm::test::StreamSection section;
    std::unique_ptr<CInst> made = CreateComponent(154, &section.synth, section.Root(), 40, 10);
    auto* code = static_cast<CInstStreamCode*>(section.Root()->GetContents().AddComponent(std::move(made)));
    CMultiLineEditor& editor = code->GetDrawingEditor();
    const auto colour = [&](int kind, const char* text) {
        CMultiLineStateData state;
        state.text = text;
        editor.RestoreState(state);
        std::vector<ColourSpanList> lines;
        static_cast<CCodeParser*>(code->GetParser())->ParseAs(kind, editor, lines);
        return lines;
    };
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    std::vector<ColourSpanList> lines = colour(CInstStreamCode::DspCode, "float y;");
    ASSERT_EQ(lines.size(), 1u);
    // Span 2 is the name, after the type and the space. A COLORREF keeps red in its low byte, so
    // 0xFF0000 is blue.
    EXPECT_EQ(lines[0][2], ColourSpan(6, 6, COLORREF(0xFF0000)));
    lines = colour(CInstStreamCode::AssemblerCode, "float y;");
    ASSERT_EQ(lines.size(), 1u);
    // The type and the semicolon differ too: here magenta and black, in DSP code green and
    // magenta.
    EXPECT_EQ(lines[0], ListOf({{0, 4, kMagenta}, {5, 5, kBlack}, {6, 6, COLORREF(0x008000)}, {7, 7, kBlack}}));
    EXPECT_FALSE(code->HasError());

    CapturingMessageSink sink;  // the assembler's stop line
    lines = colour(CInstStreamCode::AssemblerCode, "streamout y;\r\nmovaps xmm0,;");
    EXPECT_EQ(editor.GetState().lineFlags, (std::map<std::int32_t, std::int32_t>{{1, 1}}));
    EXPECT_TRUE(code->HasError());
    ASSERT_EQ(lines.size(), 2u);
    // What the failed statement tried is cut at the stop: its line is black.
    EXPECT_EQ(lines[0], ListOf({{0, 8, kMagenta}, {9, 9, kBlack}, {10, 10, COLORREF(0x008000)}, {11, 11, kBlack}}));
    // The second line has 13 characters, so a single black span from 0 to 12 covers it whole,
    // "movaps" included.
    EXPECT_EQ(lines[1], ListOf({{0, 12, kBlack}}));
}
