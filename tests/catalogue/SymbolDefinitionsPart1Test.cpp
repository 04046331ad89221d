/*
 * Builds the first part of the symbol table from its row definitions and checks what comes out:
 * connector lists, bodies, graphics, flags, categories and texts. Most tests call Build with a run
 * mode and then read symbols by id; mode 0 adds graphics and lays out the standard symbols, mode 2
 * does neither. The fixed connector lists of standard symbols are therefore checked in mode 2,
 * where no measured text moves an output, while mode 0 checks compare positions with the
 * background's width. The last two tests leave that path: one feeds a failing row straight to the
 * row builder, the other reads the table shared by the process.
 */
#include "catalogue/SymbolDefinitionsPart1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "catalogue/SymbolTable.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "tests/support/ScopedRunMode.h"
#include "tests/support/SymbolTableChecks.h"

namespace {

// A table of its own, built in one run mode.
class SymbolDefinitionsPart1Test : public ::testing::Test {
protected:
    // The run mode holds only while the table is built, since that is when graphics and layout are
    // decided; the checks run after it has ended. The list has one function, so the table holds
    // the symbols of this part alone.
    void Build(std::int32_t runMode) {
        qm::test::ScopedRunMode mode(runMode);
        const SymbolDefinitionFunction definitions[] = {DefineSymbolsPart1};
        BuildSymbolTable(table, definitions);
    }
    const CPrimitiveSymbol& Symbol(int id) {
        EXPECT_NE(table[id], nullptr) << id;
        return *table[id];
    }
    SymbolTable table;
};

TEST_F(SymbolDefinitionsPart1Test, ViewResizeOutsideTheEditorKeepsItsRowsAndNoLayout) {
    Build(2);
    const CPrimitiveSymbol& symbol = Symbol(12);
    // Each entry reads as type(x,y), from top to bottom. Row n sits at y 2n + 1, so these are rows
    // 1 to 4.
    EXPECT_EQ(qm::test::DescribeEntries(symbol.m_inputs), "7(0,3) 2(0,5) 2(0,7) 9(0,9)");
    EXPECT_EQ(qm::test::DescribeEntries(symbol.m_outputs), "7(-2,3)");
    EXPECT_TRUE(symbol.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 0, 2)));
    EXPECT_TRUE(symbol.m_graphics.empty());
    EXPECT_TRUE(symbol.m_inputs[0]->name.IsEmpty());
    EXPECT_TRUE(symbol.m_inputs[0]->bodyLabel.IsEmpty());
    EXPECT_EQ(symbol.m_inputs[1]->name, ResourceString(20052));
    EXPECT_EQ(symbol.m_inputs[1]->bodyLabel, ResourceString(20051));
}

TEST_F(SymbolDefinitionsPart1Test, ViewResizeInTheEditorHasItsOutputOnTheBackgroundEdge) {
    Build(0);
    const CPrimitiveSymbol& symbol = Symbol(12);
    EXPECT_EQ(symbol.m_inputs.size(), 4u);
    ASSERT_EQ(symbol.m_outputs.size(), 1u);
    ASSERT_GE(symbol.m_graphics.size(), 2u);
    // The width depends on the font that measures the texts, so it is read from the background
    // instead of being a fixed number. The output lies on that edge, and the body reaches 1
    // further on each side.
    const float width = symbol.m_graphics[0].object->GetRect().Width;
    EXPECT_GT(width, 0);
    EXPECT_FLOAT_EQ(symbol.m_outputs[0]->x, width);
    EXPECT_FLOAT_EQ(symbol.m_outputs[0]->y, 3);
    EXPECT_FLOAT_EQ(symbol.m_bodyRect.Width, width + 2);
    // Four rows: the lowest connector at y 9 sets the height.
    EXPECT_FLOAT_EQ(symbol.m_bodyRect.Height, 11);
}

TEST_F(SymbolDefinitionsPart1Test, PolyToMonoHasATallerBarAndAStringOutput) {
    // The body and connectors are fixed values here, so both modes must give the same; only the
    // graphics differ. The second pass builds over the symbols of the first in the same table.
    for (std::int32_t runMode : {0, 2}) {
        SCOPED_TRACE(runMode);
        Build(runMode);
        const CPrimitiveSymbol& symbol = Symbol(8);
        EXPECT_TRUE(symbol.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 6, 4)));
        EXPECT_EQ(qm::test::DescribeEntries(symbol.m_inputs), "5(0,1)");
        EXPECT_EQ(qm::test::DescribeEntries(symbol.m_outputs), "6(4,1) 1(4,3)");
        EXPECT_EQ(symbol.m_graphics.empty(), runMode != 0);
    }
}

// The connector lists that stored links address, where a slip would move a link: long lists, rows
// without texts between labelled ones, mixed types, one side only, and templates and custom bodies
// that place their outputs themselves. Outputs of standard symbols are at x -2 outside the editor.
TEST_F(SymbolDefinitionsPart1Test, ConnectorListsOfEachKind) {
    struct Case {
        int id;
        const char* inputs;
        const char* outputs;
    };
    // Each string is compared whole, so a changed order, count, type or position fails. An empty
    // string means no connector on that side. Templates need not follow the row grid of standard
    // symbols: the output of 231 at y 2 lies between its inputs at y 1 and 3.
    const Case cases[] = {
        // Standard.
        {16, "7(0,3) 2(0,5) 2(0,7) 15(0,9) 15(0,11)", "7(-2,3) 2(-2,5) 2(-2,7)"},
        {111, "12(0,3) 2(0,5) 2(0,7) 2(0,9) 2(0,11) 2(0,13) 2(0,15) 2(0,17) 2(0,19) 3(0,21)",
         "2(-2,3) 2(-2,5) 9(-2,7) 9(-2,9) 9(-2,11) 15(-2,13)"},
        {190, "3(0,3) 3(0,5) 1(0,7) 15(0,9) 9(0,11) 1(0,13) 3(0,15) 3(0,17) 3(0,19) 9(0,21) 9(0,23)",
         "27(-2,3) 3(-2,5) 1(-2,7) 1(-2,9) 9(-2,11) 9(-2,13) 9(-2,15) 9(-2,17) 3(-2,19)"},
        {230, "7(0,3) 23(0,5) 8(0,7) 14(0,9) 15(0,11) 15(0,13) 15(0,15) 3(0,17)", "7(-2,3)"},
        {169, "6(0,3) 6(0,5)", "1(-2,3)"},
        {249, "", "1(-2,3)"},
        {158, "", ""},
        // Templates.
        {138, "", "20(6,1)"},
        {139, "20(0,1)", ""},
        {231, "9(0,1) 3(0,3)", "9(4,2)"},
        {197, "15(0,2)", "9(5,2)"},
        {88, "1(0,1)", "1(12,1)"},
        // Custom.
        {1, "", ""},
        {6, "", "4(7,1)"},
        {137, "3(0,3) 20(0,5)", "20(6,3)"},
        {154, "", "1(22,1)"},
        {236, "1(0,1)", "1(12,1)"},
        {247, "30(0,1) 1(0,3)", "30(4,1)"},
        {250, "30(0,1)", "30(7,1) 30(7,3) 1(7,5)"},
    };
    Build(2);
    for (const Case& c : cases) {
        const CPrimitiveSymbol& symbol = Symbol(c.id);
        EXPECT_EQ(qm::test::DescribeEntries(symbol.m_inputs), c.inputs) << c.id;
        EXPECT_EQ(qm::test::DescribeEntries(symbol.m_outputs), c.outputs) << c.id;
    }
}

TEST_F(SymbolDefinitionsPart1Test, TheFirst295IdsHold158SymbolsWithRowsGoingDown) {
    Build(2);
    int defined = 0;
    for (int id = 1; id <= 295; ++id) {
        // Unused ids hold null and are skipped, so the count below fails when the number of
        // definitions changes.
        if (!table[id]) continue;
        ++defined;
        EXPECT_EQ(table[id]->m_typeId, id);
        // Both sides must have strictly rising y, so two connectors at the same height fail.
        // Starting at 1 lets lists of none or one pass.
        for (const auto* side : {&table[id]->m_inputs, &table[id]->m_outputs})
            for (std::size_t i = 1; i < side->size(); ++i)
                EXPECT_LT((*side)[i - 1]->y, (*side)[i]->y) << "id " << id << " entry " << i;
    }
    EXPECT_EQ(defined, 158);
    for (int id : {2, 3, 7, 13, 293}) EXPECT_EQ(table[id], nullptr) << id;
    for (int id = 296; id < kSymbolTableSize; ++id) EXPECT_EQ(table[id], nullptr) << id;
}

// The layout runs for every standard symbol and finds its background and title; templates and
// custom bodies are not laid out.
TEST_F(SymbolDefinitionsPart1Test, EveryStandardSymbolIsLaidOutInTheEditor) {
    Build(0);
    int standard = 0;
    for (const SymbolRow& row : SymbolRowsPart1()) {
        // The first step tells the kind of a symbol: a standard one begins with StdStart. The
        // count of 110 at the end keeps the test from passing just because rows were skipped.
        if (row.steps.begin()->kind != SymbolStepKind::StdStart) continue;
        ++standard;
        const CPrimitiveSymbol& symbol = Symbol(row.id);
        ASSERT_GE(symbol.m_graphics.size(), 2u) << row.id;
        const float width = symbol.m_graphics[0].object->GetRect().Width;
        EXPECT_FLOAT_EQ(symbol.m_bodyRect.Width, width + 2) << row.id;
        for (const auto& output : symbol.m_outputs) EXPECT_FLOAT_EQ(output->x, width) << row.id;
    }
    EXPECT_EQ(standard, 110);
    EXPECT_TRUE(Symbol(231).m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 6, 4)));
}

TEST_F(SymbolDefinitionsPart1Test, FlagsCategoriesAreasAndCaptions) {
    Build(2);
    EXPECT_EQ(Symbol(6).m_flags, 8u);
    EXPECT_EQ(Symbol(17).m_flags, 3u);
    EXPECT_EQ(Symbol(138).m_flags, 5u);
    const std::vector<CString> twoCategories = {ResourceString(19108), ResourceString(19113)};
    EXPECT_EQ(Symbol(230).m_categories, twoCategories);
    const std::vector<CString> oneCategory = {ResourceString(19112)};
    EXPECT_EQ(Symbol(265).m_categories, oneCategory);
    // If the resource strings were empty, a comparison of categories could pass without proving
    // anything.
    EXPECT_FALSE(ResourceString(19112).IsEmpty());

    const Gdiplus::RectF* area = Symbol(22).FindArea("editArea");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->Equals(Gdiplus::RectF(2, 2, 32, 38)));
    EXPECT_TRUE(Symbol(22).m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 24, 18)));
    area = Symbol(29).FindArea("editArea");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->Equals(Gdiplus::RectF(1, 0, 10, 2)));

    EXPECT_EQ(Symbol(22).m_caption, ResourceString(20917));
    EXPECT_EQ(Symbol(11).m_caption, "Float");
    EXPECT_EQ(Symbol(134).m_inputs[0]->name, ResourceString(21165));
    EXPECT_TRUE(Symbol(134).m_inputs[0]->bodyLabel.IsEmpty());
    // The operator's name draws a glyph; the caption stays empty.
    EXPECT_TRUE(Symbol(85).m_caption.IsEmpty());
}

// Connector entries, captions, bodies and areas do not depend on the run mode; graphics do.
TEST_F(SymbolDefinitionsPart1Test, OutsideTheEditorNoSymbolHasGraphics) {
    Build(2);
    for (const SymbolRow& row : SymbolRowsPart1()) EXPECT_TRUE(Symbol(row.id).m_graphics.empty()) << row.id;
}

// Graphics kinds: 4 filled ellipse, 5 line, 10 filled rectangle, 11 filled round rectangle,
// 14 text, 20 background, 27 title.
std::vector<int> Kinds(const CPrimitiveSymbol& symbol) {
    std::vector<int> kinds;
    // The kinds keep their stored order, so comparing the vectors checks the order of the shapes
    // as well as their number.
    for (const SymbolGraphicsEntry& entry : symbol.m_graphics) kinds.push_back(entry.object->GetKind());
    return kinds;
}

// The operators of one class differ only in their glyph, the edge converters draw edges, and the
// custom bodies and the button draw their own shapes after the rest.
TEST_F(SymbolDefinitionsPart1Test, ShapesOfTheDefinitionsInTheEditor) {
    struct Case {
        int id;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {15, {4, 5, 5}},        {20, {4, 5, 5}},      {85, {4, 14}},          {86, {4, 14}},
        {294, {4, 5}},          {295, {4, 5}},        {197, {10, 5, 5, 5}},   {198, {10, 5, 5, 5}},
        {256, {10, 14}},        {1, {10}},            {6, {10, 14}},          {248, {4, 5, 5, 5, 5}},
        {17, {20, 27, 11, 11}},
    };
    // Mode 0 is needed, since in mode 2 the lists would be empty. In the button, 17, background
    // and title come first as 20 and 27, and its two own shapes follow as entries 2 and 3.
    Build(0);
    for (const Case& c : cases) EXPECT_EQ(Kinds(Symbol(c.id)), c.kinds) << c.id;
    EXPECT_EQ(Symbol(1).m_graphics[0].object->GetColor(), 0x80000000u);
    EXPECT_TRUE(Symbol(1).m_graphics[0].object->GetRect().Equals(Gdiplus::RectF(0, 0, 7, 3)));
    const CPrimitiveSymbol& button = Symbol(17);
    EXPECT_EQ(button.m_graphics[2].object->GetColor(), 0x60000000u);
    EXPECT_EQ(button.m_graphics[3].object->GetColor(), 0xffc8461eu);
}

// A definition that fails leaves the table build; a standard symbol under construction is still
// laid out.
TEST_F(SymbolDefinitionsPart1Test, AFailingStandardRowIsLaidOutAndThrows) {
    using namespace symbol_steps;
    // The row builder is called directly, without Build, so the mode has to be set here and hold
    // for the whole test. The first three steps succeed and the fourth, In(2, 10), throws.
    qm::test::ScopedRunMode mode(0);
    const SymbolRow rows[] = {{40, 1, {}, {Std(20002), In(1, 39), Out(1, 39), In(2, 10)}}};
    Gdiplus::Bitmap bitmap(10, 10, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics surface(&bitmap);
    try {
        DefineSymbolsFromRows(table, &surface, rows);
        FAIL() << "no throw";
    } catch (const CString& message) {
        EXPECT_STREQ(message, "Symbol 40: input symbol 10 not found");
    }
    const CPrimitiveSymbol& symbol = Symbol(40);
    ASSERT_GE(symbol.m_graphics.size(), 2u);
    // The partly built symbol stays in the table. Its output on the background's edge, not at x
    // -2, proves that the layout ran although a step threw.
    EXPECT_FLOAT_EQ(symbol.m_outputs[0]->x, symbol.m_graphics[0].object->GetRect().Width);
    EXPECT_GT(symbol.m_bodyRect.Width, 0);
    EXPECT_EQ(symbol.m_flags, 0u);
}

TEST(SymbolDefinitionsPart1, TheProcessTableHasTheModuleSymbol) {
    // This reads the process's own table, not a fixture's, so it shows that the definitions reach
    // that one too: 1 is defined, and 7 is one of the unused ids.
    const CPrimitiveSymbol* module = GetSymbol(1);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->m_inputs.empty() && module->m_outputs.empty());
    EXPECT_EQ(GetSymbol(7), nullptr);
}

}  // namespace
