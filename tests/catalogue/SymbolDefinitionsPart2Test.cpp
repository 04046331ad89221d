/*
 * Checks the catalogue symbols with ids 303 to 663: which ids exist, where their connectors sit,
 * how wide their bodies become, and what they draw. Fixture tests fill a table of their own first
 * and read it afterwards. Run mode 0 gives the editor's symbols with graphics and layout, while
 * mode 2 gives the same symbols without them. Two tests pass handwritten rows through the same row
 * code to pin down step order and failure. The last two tests go through GetSymbol and component
 * creation instead, registering a component class for an id where one is needed.
 */
#include "catalogue/SymbolDefinitionsPart2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOStdPrimitiveTitle.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "catalogue/SymbolDefinitionsPart1.h"
#include "catalogue/SymbolTable.h"
#include "core/MakeComponent.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "support/AddedConnectors.h"
#include "support/FakeTextMeasurer.h"
#include "support/ScopedComponentFactory.h"
#include "support/ScopedRunMode.h"
#include "support/SymbolTableChecks.h"

namespace {

using qm::test::DescribeEntries;

// Tables of their own, built from both definition parts in one run mode.
class SymbolDefinitionsPart2Test : public ::testing::Test {
protected:
    // Static and given its target, so one test can hold tables of two run modes side by side. The
    // mode object lives until the return, so both definition parts run under the requested mode.
    static void Build(SymbolTable& into, std::int32_t runMode) {
        qm::test::ScopedRunMode mode(runMode);
        const SymbolDefinitionFunction definitions[] = {DefineSymbolsPart1, DefineSymbolsPart2};
        BuildSymbolTable(into, definitions);
    }
    void Build(std::int32_t runMode) { Build(table, runMode); }
    const CPrimitiveSymbol& Symbol(int id) const { return Symbol(table, id); }
    // The id must be a defined one: the expectation records a failure without returning, and the
    // reference is formed right after it.
    static const CPrimitiveSymbol& Symbol(const SymbolTable& from, int id) {
        EXPECT_NE(from[id], nullptr) << id;
        return *from[id];
    }
    // This width counts one unit beyond the inner area on both sides, so it is the inner width
    // plus 2.
    float BodyWidth(int id) const { return Symbol(id).m_bodyRect.Width; }

    SymbolTable table;
};

TEST_F(SymbolDefinitionsPart2Test, TheIds303To663Hold231SymbolsWithRowsGoingDown) {
    Build(2);
    int defined = 0;
    // The range spans 361 ids, so with 231 symbols 130 of them stay empty and are skipped here.
    for (int id = 303; id <= 663; ++id) {
        if (!table[id]) continue;
        ++defined;
        EXPECT_EQ(table[id]->m_typeId, id);
        // The comparison is strict, so two pins on one side may not share a row. Starting at 1
        // lets empty and single-pin lists pass.
        for (const auto* side : {&table[id]->m_inputs, &table[id]->m_outputs})
            for (std::size_t i = 1; i < side->size(); ++i)
                EXPECT_LT((*side)[i - 1]->y, (*side)[i]->y) << "id " << id << " entry " << i;
    }
    EXPECT_EQ(defined, 231);
    // Comparing the row count with the defined ids also catches a duplicate: two rows with one id
    // would give 231 rows but at most 230 symbols.
    EXPECT_EQ(SymbolRowsPart2().size(), 231u);
    for (int id : {304, 307, 310, 317, 322, 332, 351, 404, 427, 434, 462, 542, 543, 581, 617, 646, 647, 659})
        EXPECT_EQ(table[id], nullptr) << id;
    for (int id = 296; id < 303; ++id) EXPECT_EQ(table[id], nullptr) << id;
    // Nothing fills the ids from 664 on because this fixture runs the first two definition parts
    // and no third.
    for (int id = 664; id < kSymbolTableSize; ++id) EXPECT_EQ(table[id], nullptr) << id;
}

TEST_F(SymbolDefinitionsPart2Test, OutsideTheEditorEverySymbolIsTheEditorsWithoutGraphicsOrLayout) {
    SymbolTable editor;
    Build(editor, 0);
    Build(2);
    qm::test::ExpectEditorSymbolsWithoutGraphicsOrLayout(table, editor, SymbolRowsPart2());
}

// The connector lists that stored links address, where a slip would move a link: pins that skip
// rows, a pin whose only text is its name, operators and custom bodies that place their pins
// themselves. Outputs of standard symbols are at x -2 outside the editor.
TEST_F(SymbolDefinitionsPart2Test, ConnectorListsWhereASlipWouldMisrouteStoredLinks) {
    // Connectors are written as type(x,y) in list order, parted by a space. "9(0,3) 9(0,5)" means
    // two inputs of type 9 at x 0, on rows 3 and 5; an empty string means no connectors on that
    // side.
    struct Case {
        int id;
        const char* inputs;
        const char* outputs;
    };
    const Case cases[] = {
        {326, "9(0,3) 9(0,5)", "3(-2,3)"},
        {544, "3(0,7)", "1(-2,3) 1(-2,5) 1(-2,7)"},
        {564,
         "9(0,3) 1(0,5) 15(0,7) 15(0,9) 15(0,11) 15(0,13) 15(0,15) 15(0,17) 15(0,19) 15(0,21) 15(0,23) 15(0,25) "
         "15(0,27) 15(0,29) 15(0,31) 15(0,33) 15(0,35) 15(0,37)",
         "15(-2,3) 15(-2,7) 15(-2,9) 15(-2,11) 15(-2,13) 15(-2,15) 15(-2,17) 15(-2,19) 15(-2,21) 15(-2,23) "
         "15(-2,25) 15(-2,27) 15(-2,29) 15(-2,31) 15(-2,33) 15(-2,35) 15(-2,37)"},
        {645, "9(0,3) 1(0,5) 15(0,21) 15(0,23) 15(0,25) 15(0,27) 15(0,29) 15(0,31) 15(0,33) 15(0,35)",
         "15(-2,3) 3(-2,5) 3(-2,7) 3(-2,9) 3(-2,11) 3(-2,13) 3(-2,15) 3(-2,17) 3(-2,19) 15(-2,21) 15(-2,23) "
         "15(-2,25) 15(-2,27) 15(-2,29) 15(-2,31) 15(-2,33) 15(-2,35)"},
        {318, "39(0,1) 39(0,3)", "44(4,2)"},
        {541, "1(0,3) 20(0,5)", "20(6,3)"},
        {663, "1(0,3)", "2(6,3)"},
        {401, "20(0,1)", ""},
        {402, "", "20(6,1)"},
        {406, "15(0,1)", "15(8,1)"},
        {438, "1(0,1)", "33(4,1)"},
        {523, "45(0,2)", "45(6,2)"},
        {622, "20(0,1) 20(0,3)", "9(4,2)"},
        {429, "", "15(-2,3)"},
        {405, "", ""},
    };
    Build(2);
    for (const Case& c : cases) {
        const CPrimitiveSymbol& symbol = Symbol(c.id);
        // The whole list is compared as one text, so a changed type, position, order or count
        // fails for that id.
        EXPECT_EQ(DescribeEntries(symbol.m_inputs), c.inputs) << c.id;
        EXPECT_EQ(DescribeEntries(symbol.m_outputs), c.outputs) << c.id;
    }

    // The text of this pin must sit in its name, with the body label left empty; swapping the two
    // would still pass the list comparison above.
    const SymbolConnectorEntry& counted = *Symbol(326).m_outputs[0];
    EXPECT_EQ(counted.name, ResourceString(21139));
    EXPECT_TRUE(counted.bodyLabel.IsEmpty());
    EXPECT_TRUE(Symbol(318).m_caption.IsEmpty());
    // Both bodies are 8 wide from x -1, so the inner area ends at 6, which is the x their outputs
    // have in the cases above.
    for (int id : {541, 663}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Symbol(id).m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 8, 7)));
    }
    EXPECT_EQ(Symbol(541).m_inputs[0]->name, ResourceString(23062));
    // The flags are compared as a whole value, so an extra bit fails as well as a missing one.
    EXPECT_EQ(Symbol(541).m_flags, 16u);
    EXPECT_EQ(Symbol(663).m_inputs[0]->name, ResourceString(23835));
    EXPECT_EQ(Symbol(663).m_flags, 1u);
}

TEST_F(SymbolDefinitionsPart2Test, TheCustomBodiesWithoutShapesDrawNothingInTheEditor) {
    // Mode 0 matters here: in mode 2 the graphics are left out for other symbols too, and an empty
    // list would prove nothing about these two.
    Build(0);
    for (int id : {541, 663}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Symbol(id).m_graphics.empty());
        EXPECT_TRUE(Symbol(id).m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 8, 7)));
    }
}

TEST_F(SymbolDefinitionsPart2Test, HostMidiOutputIsADarkRedBarWithItsCaption) {
    Build(0);
    const CPrimitiveSymbol& symbol = Symbol(331);
    EXPECT_TRUE(symbol.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 9, 2)));
    EXPECT_EQ(DescribeEntries(symbol.m_inputs), "4(0,1)");
    EXPECT_TRUE(symbol.m_outputs.empty());
    EXPECT_EQ(symbol.m_flags, 8u);
    EXPECT_EQ(symbol.m_categories, std::vector<CString>{ResourceString(19100)});
    ASSERT_EQ(symbol.m_graphics.size(), 2u);
    const CGraphicsObj& bar = *symbol.m_graphics[0].object;
    EXPECT_EQ(bar.GetKind(), GraphicsObjKindRectFilled);
    // The bar covers the inner area: 7 wide against the body's 9, which has one unit more on each
    // side.
    EXPECT_TRUE(bar.GetRect().Equals(Gdiplus::RectF(0, 0, 7, 2)));
    EXPECT_EQ(bar.GetColor(), 0xff400000u);
    const auto* caption = dynamic_cast<const CGOSingleLineText*>(symbol.m_graphics[1].object.get());
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->GetRect().Equals(Gdiplus::RectF(1, 0.1f, 6, 2)));
    EXPECT_FLOAT_EQ(caption->m_fontSize, 1.375f);
    EXPECT_EQ(caption->GetColor(), 0xffffffffu);
    EXPECT_EQ(caption->m_horizontalAlignment, 1);
    EXPECT_EQ(caption->GetText(), symbol.m_caption);
}

// The caption text shows the caption as the steps before it left it.
TEST_F(SymbolDefinitionsPart2Test, TheCaptionTextStepDrawsTheCaptionSetBeforeIt) {
    using namespace symbol_steps;
    qm::test::ScopedRunMode mode(0);
    // The order of the steps is the point: the text step copies the caption that exists when it
    // runs, so Caption has to come first. Caption itself adds no graphic, hence the single entry
    // expected below.
    const SymbolRow rows[] = {{331, 8, {}, {Caption(19100), CaptionText(1, 0.1f, 6, 2, 1.375f, 0xffffffff)}}};
    DefineSymbolsFromRows(table, nullptr, rows);
    const CPrimitiveSymbol& symbol = Symbol(331);
    ASSERT_EQ(symbol.m_graphics.size(), 1u);
    const auto* caption = dynamic_cast<const CGOSingleLineText*>(symbol.m_graphics[0].object.get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), ResourceString(19100));
    // Equality alone would also hold if both strings were empty, so the text is checked for
    // content too.
    EXPECT_FALSE(caption->GetText().IsEmpty());
}

// With the fake measurer every caption and pin label of these symbols is 0 wide, so a plain title
// asks for 1, a badged one for 3, and each non-empty group label for 1.5 on its rows.
TEST_F(SymbolDefinitionsPart2Test, LayoutStartsFromBodyValuesAndCountsGroupLabelsAndTheBadge) {
    // The fake has to be in place before the build, because the layout measures texts while the
    // symbols are being defined.
    qm::test::FakeTextMeasurer measurer;
    Build(0);
    // Colour: from the stored width 5 and height 4 rather than 0 and 2.
    EXPECT_TRUE(Symbol(403).m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 7, 6)));
    // An output sits at the right edge of the inner area: body width 7 less 2 gives 5.
    EXPECT_FLOAT_EQ(Symbol(403).m_outputs[0]->x, 5);
    // Rows without label texts need 2 beside the edges; the group labels add their 1.5.
    EXPECT_FLOAT_EQ(BodyWidth(326), 4);
    // Width 5 is an inner width of 3 plus the 2 for the sides, one unit more than symbol 326
    // without group labels.
    EXPECT_FLOAT_EQ(BodyWidth(584), 5);
    EXPECT_FLOAT_EQ(BodyWidth(607), 5);
    for (int id : {584, 607}) {
        SCOPED_TRACE(id);
        int groups = 0;
        for (const SymbolGraphicsEntry& entry : Symbol(id).m_graphics)
            groups += (entry.flags & (InputGroupLabel | OutputGroupLabel)) != 0;
        // Symbol 584 has twice as many group labels as 607 and yet the same width, so labels do
        // not add up from row to row.
        EXPECT_EQ(groups, id == 584 ? 4 : 2);
    }

    // The bitmap just provides a surface for GetSize to measure on. It is declared first so that
    // it outlives the Graphics object drawing on it.
    Gdiplus::Bitmap bitmap(10, 10, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics surface(&bitmap);
    // Entry 0 of a standard symbol is its background and entry 1 its title; the cast gives null if
    // something else stands there.
    auto title = [&](int id) { return dynamic_cast<CGOStdPrimitiveTitle*>(table[id]->m_graphics[1].object.get()); };
    ASSERT_NE(title(595), nullptr);
    ASSERT_NE(title(594), nullptr);
    EXPECT_FALSE(title(595)->IsPlainTitle());
    EXPECT_TRUE(title(594)->IsPlainTitle());
    // With equal captions the width difference below comes from the badge alone: 3 less 1 is 2.
    EXPECT_EQ(table[595]->m_caption, table[594]->m_caption);
    EXPECT_FLOAT_EQ(title(595)->GetSize(&surface).Width - title(594)->GetSize(&surface).Width, 2);
    for (int id : {595, 596, 597, 598, 599, 600, 602, 603, 648, 649, 650, 661}) {
        ASSERT_NE(title(id), nullptr) << id;
        EXPECT_FALSE(title(id)->IsPlainTitle()) << id;
    }
}

TEST_F(SymbolDefinitionsPart2Test, EveryStandardSymbolIsLaidOutInTheEditor) {
    Build(0);
    int standard = 0;
    for (const SymbolRow& row : SymbolRowsPart2()) {
        if (!IsStandardRow(row)) continue;
        ++standard;
        const CPrimitiveSymbol& symbol = Symbol(row.id);
        // Background and title are the least a laid-out standard symbol has, and the next line
        // reads entry 0.
        ASSERT_GE(symbol.m_graphics.size(), 2u) << row.id;
        const float width = symbol.m_graphics[0].object->GetRect().Width;
        EXPECT_FLOAT_EQ(symbol.m_bodyRect.Width, width + 2) << row.id;
        for (const auto& output : symbol.m_outputs) EXPECT_FLOAT_EQ(output->x, width) << row.id;
    }
    // The count keeps the loop from passing with nothing checked; the other 52 of the 231 rows are
    // not standard ones.
    EXPECT_EQ(standard, 179);
}

// A definition that fails leaves the table build; a standard symbol under construction is still
// laid out, and the process table is built again on the next lookup.
TEST_F(SymbolDefinitionsPart2Test, AFailingStandardRowIsLaidOutThrowsAndIsBuiltAgain) {
    using namespace symbol_steps;
    qm::test::ScopedRunMode mode(0);
    // The first output is valid and the second names type 11, which is not found, so the failure
    // comes after the symbol already has pins to lay out.
    const SymbolRow rows[] = {{595, 8, {}, {Std32(22155), In(1, 16), Out(1, 16), Out(2, 11)}}};
    // Static locals can be used in the lambda below without a capture.
    static const SymbolRow* s_rows = rows;
    static int s_runs = 0;
    s_runs = 0;
    const SymbolDefinitionFunction failing[] = {[](SymbolTable& into, Gdiplus::Graphics* surface) {
        ++s_runs;
        DefineSymbolsFromRows(into, surface, std::span<const SymbolRow>(s_rows, 1));
    }};
    bool built = false;
    try {
        EnsureSymbolTableBuilt(table, built, failing);
        FAIL() << "no throw";
    } catch (const CString& message) {
        // The message names the row's id and the type that was not found.
        EXPECT_STREQ(message, "Symbol 595: output symbol 11 not found");
    }
    // The flag must stay false, since it is what makes the next call build again.
    EXPECT_FALSE(built);
    const CPrimitiveSymbol& symbol = Symbol(595);
    ASSERT_GE(symbol.m_graphics.size(), 2u);
    // The output added before the failure stands at the inner width, which shows that the layout
    // ran although the row was abandoned.
    EXPECT_FLOAT_EQ(symbol.m_outputs[0]->x, symbol.m_graphics[0].object->GetRect().Width);
    EXPECT_GT(symbol.m_bodyRect.Width, 0);
    // The 8 given in the row has not reached the symbol, because the exception left before the
    // flags were set.
    EXPECT_EQ(symbol.m_flags, 0u);
    EXPECT_THROW(EnsureSymbolTableBuilt(table, built, failing), CString);
    // One run for each of the two calls: the second did not take the half-built table for a
    // finished one.
    EXPECT_EQ(s_runs, 2);
}

TEST(SymbolDefinitionsPart2, SymbolsWithoutAFactoryAndTheToolboxFlags) {
    for (int id : {429, 430, 594, 651, 652, 654, 655, 656, 658}) {
        SCOPED_TRACE(id);
        // The symbol must exist, so that the null results below come from the missing factory and
        // not from an unknown id.
        ASSERT_NE(GetSymbol(id), nullptr);
        EXPECT_EQ(CreateComponent(id, nullptr, nullptr, 0, 0), nullptr);
        EXPECT_EQ(CreateComponentForToolbox(static_cast<std::int16_t>(id)), nullptr);
    }
    EXPECT_EQ(GetSymbol(429)->m_flags, 1u);
    EXPECT_EQ(GetSymbol(430)->m_flags, 1u);
    // Flags 2 and 16 without 1: the toolbox still creates it once the type has a class.
    EXPECT_EQ(GetSymbol(477)->m_flags, 18u);
    // The flags are 16 + 2 = 18, so bit 1 is clear. With a class registered for the type, creation
    // from the toolbox succeeds.
    qm::test::ScopedComponentFactory factory(477, &MakeComponent<CInst>);
    EXPECT_NE(CreateComponentForToolbox(477), nullptr);
}

// Types that share a class take their connectors from their own type's symbol.
TEST(SymbolDefinitionsPart2, ComponentsOfASharedClassGetTheirOwnTypesConnectors) {
    // An outputType of 0 stands for no output at all, as with 401 and 419.
    struct Case {
        int id;
        const char* caption;
        int inputType;
        int outputType;
        std::size_t inputs;
    };
    const Case cases[] = {{318, "", 39, 44, 2},      {321, "", 39, 44, 2},    {401, "Link", 20, 0, 1},
                          {419, "Out", 20, 0, 1},    {410, "Sin", 2, 2, 1},   {418, "Tanh", 2, 2, 1},
                          {622, "", 20, 9, 2},       {626, "", 20, 9, 2}};
    using Plain = AddedConnectors<CInst>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The same class is registered for each id in turn, so differing connectors can come just
        // from the symbol of the type.
        qm::test::ScopedComponentFactory factory(c.id, &MakeComponent<Plain>);
        // Declared after the factory, the component is destroyed before the registration ends.
        std::unique_ptr<CInst> created = CreateComponent(c.id, nullptr, nullptr, 0, 0);
        auto* component = dynamic_cast<Plain*>(created.get());
        ASSERT_NE(component, nullptr);
        ASSERT_EQ(component->GetSymbol(), GetSymbol(c.id));
        EXPECT_EQ(component->GetSymbol()->m_caption, c.caption);
        ASSERT_EQ(component->GetInputCount(), c.inputs);
        EXPECT_EQ(component->In(0).GetType(), c.inputType);
        ASSERT_EQ(component->GetOutputCount(), c.outputType ? 1u : 0u);
        if (c.outputType) {
            EXPECT_EQ(component->Out(0).GetType(), c.outputType);
        }
    }
}

}  // namespace
