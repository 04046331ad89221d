#include "catalogue/SymbolDefinitionsPart3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOStdPrimitiveGroupLabel.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "catalogue/SymbolDefinitionsPart1.h"
#include "catalogue/SymbolDefinitionsPart2.h"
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

// Tables of their own, built from the three definition parts in one run mode.
class SymbolDefinitionsPart3Test : public ::testing::Test {
protected:
    static void Build(SymbolTable& into, std::int32_t runMode) {
        qm::test::ScopedRunMode mode(runMode);
        const SymbolDefinitionFunction definitions[] = {DefineSymbolsPart1, DefineSymbolsPart2, DefineSymbolsPart3};
        BuildSymbolTable(into, definitions);
    }
    void Build(std::int32_t runMode) { Build(table, runMode); }
    const CPrimitiveSymbol& Symbol(int id) const {
        EXPECT_NE(table[id], nullptr) << id;
        return *table[id];
    }
    std::vector<int> Kinds(int id) const {
        std::vector<int> kinds;
        for (const SymbolGraphicsEntry& entry : Symbol(id).m_graphics) kinds.push_back(entry.object->GetKind());
        return kinds;
    }

    SymbolTable table;
};

TEST_F(SymbolDefinitionsPart3Test, TheIds1000To1199Hold175SymbolsWithRowsGoingDown) {
    Build(2);
    int defined = 0;
    int flagTwo = 0;
    for (int id = 1000; id < kSymbolTableSize; ++id) {
        if (!table[id]) continue;
        ++defined;
        flagTwo += (table[id]->m_flags & 2) != 0;
        EXPECT_EQ(table[id]->m_typeId, id);
        for (const auto* side : {&table[id]->m_inputs, &table[id]->m_outputs})
            for (std::size_t i = 1; i < side->size(); ++i)
                EXPECT_LT((*side)[i - 1]->y, (*side)[i]->y) << "id " << id << " entry " << i;
    }
    EXPECT_EQ(defined, 175);
    EXPECT_EQ(flagTwo, 52);
    EXPECT_EQ(SymbolRowsPart3().size(), 175u);
    for (int id : {1007, 1008, 1009, 1010, 1011, 1012, 1016, 1017, 1019, 1190}) EXPECT_EQ(table[id], nullptr) << id;
    for (int id = 1094; id <= 1108; ++id) EXPECT_EQ(table[id], nullptr) << id;
    for (int id = 664; id < 1000; ++id) EXPECT_EQ(table[id], nullptr) << id;
    EXPECT_EQ(Symbol(1018).m_inputs.size(), 8u);
    EXPECT_EQ(Symbol(1018).m_outputs.size(), 5u);
    EXPECT_EQ(Symbol(1069).m_flags, 0u);
}

TEST_F(SymbolDefinitionsPart3Test, OutsideTheEditorEverySymbolIsTheEditorsWithoutGraphicsOrLayout) {
    SymbolTable editor;
    Build(editor, 0);
    Build(2);
    qm::test::ExpectEditorSymbolsWithoutGraphicsOrLayout(table, editor, SymbolRowsPart3());
}

// The connector lists that stored links address, where a slip would move a link: pins that skip
// rows, the external-code and preset-file components, the module panels, and templates and custom
// bodies with pins of their own. Outputs of standard symbols are at x -2 outside the editor.
TEST_F(SymbolDefinitionsPart3Test, ConnectorListsWhereASlipWouldMisrouteStoredLinks) {
    struct Case {
        int id;
        const char* inputs;
        const char* outputs;
    };
    const Case cases[] = {
        {1013,
         "9(0,3) 1(0,5) 1(0,7) 9(0,9) 3(0,11) 1(0,13) 3(0,15) 9(0,17) 3(0,19) 2(0,23) 2(0,25) 50(0,27) 50(0,29) "
         "50(0,31) 50(0,33) 50(0,35) 50(0,37) 50(0,39) 50(0,41) 50(0,43) 50(0,45) 50(0,47) 50(0,49) 50(0,51) "
         "50(0,53) 50(0,55) 50(0,57)",
         "15(-2,3) 2(-2,5) 2(-2,19) 2(-2,21) 2(-2,23) 2(-2,25) 15(-2,27) 15(-2,29) 15(-2,31) 15(-2,33) 15(-2,35) "
         "15(-2,37) 15(-2,39) 15(-2,41) 15(-2,43) 15(-2,45) 15(-2,47) 15(-2,49) 15(-2,51) 15(-2,53) 15(-2,55) "
         "15(-2,57)"},
        {1070, "1(0,3) 1(0,5) 15(0,7) 9(0,9) 9(0,11) 51(0,13)", "15(-2,3) 15(-2,5) 15(-2,7) 41(-2,9) 41(-2,11) 41(-2,13)"},
        {1110, "1(0,1)", "1(20,1)"},
        {1173, "5(0,1)", "28(4,1) 1(4,3)"},
        {1174, "5(0,1)", "28(4,1) 1(4,3)"},
        {1165, "5(0,1) 3(0,3)", "6(4,1) 1(4,3)"},
        {1057, "20(0,1) 20(0,3) 15(0,5)", "20(4,2)"},
        {1085, "9(0,3)", "3(6,3)"},
        {1191, "7(0,3) 15(0,5) 15(0,7)", "7(-2,3)"},
        {1192, "7(0,3) 15(0,5)", "7(-2,3)"},
        {1163, "1(0,3) 3(0,5) 15(0,7) 1(0,9) 3(0,11) 3(0,13) 9(0,15)", "27(-2,3) 1(-2,5) 9(-2,7) 9(-2,9) 3(-2,11)"},
        {1018, "1(0,3) 9(0,5) 9(0,7) 9(0,9) 9(0,11) 15(0,13) 9(0,15) 2(0,17)", "16(-2,3) 6(-2,5) 6(-2,7) 1(-2,9) 2(-2,11)"},
        {1071, "9(0,1)", ""},
    };
    Build(2);
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeEntries(Symbol(c.id).m_inputs), c.inputs) << c.id;
        EXPECT_EQ(DescribeEntries(Symbol(c.id).m_outputs), c.outputs) << c.id;
    }

    const CPrimitiveSymbol& ruby = Symbol(1110);
    EXPECT_TRUE(ruby.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 22, 18)));
    EXPECT_EQ(ruby.m_inputs[0]->name, ResourceString(25092));
    EXPECT_EQ(ruby.m_outputs[0]->name, ResourceString(25093));
    EXPECT_TRUE(ruby.m_inputs[0]->bodyLabel.IsEmpty());
    // The edit area is larger than the body, as stored.
    const Gdiplus::RectF* area = ruby.FindArea("editArea");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->Equals(Gdiplus::RectF(2, 2, 32, 38)));
    for (int id : {1173, 1174}) EXPECT_TRUE(Symbol(id).m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 6, 4))) << id;
    const CPrimitiveSymbol& select = Symbol(1057);
    EXPECT_EQ(select.m_inputs[0]->name, ResourceString(20601));
    EXPECT_EQ(select.m_inputs[1]->name, ResourceString(20602));
    EXPECT_TRUE(select.m_inputs[2]->name.IsEmpty());
    EXPECT_EQ(Symbol(1165).m_caption, "Hop");
    EXPECT_EQ(Symbol(1112).m_caption, "m");
}

// Graphics kinds: 4 filled ellipse, 5 line, 10 filled rectangle, 11 filled round rectangle,
// 14 text, 20 background, 27 title.
TEST_F(SymbolDefinitionsPart3Test, OperatorsKeepAnEmptyCaptionAndCustomBodiesDrawTheirShapesFirst) {
    Build(0);
    for (int id : {1020, 1046, 1048, 1124}) EXPECT_TRUE(Symbol(id).m_caption.IsEmpty()) << id;
    // "Xor" draws its ring and cross; "M" is written in the disc.
    EXPECT_EQ(Kinds(1020), (std::vector<int>{4, 4, 4, 5, 5}));
    EXPECT_EQ(Kinds(1046), (std::vector<int>{4, 14}));
    const auto* letter = dynamic_cast<const CGOSingleLineText*>(Symbol(1046).m_graphics[1].object.get());
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetText(), "M");

    EXPECT_EQ(Kinds(1057), (std::vector<int>{4, 14}));
    EXPECT_EQ(Symbol(1057).m_graphics[0].object->GetColor(), 0xff006000u);
    EXPECT_EQ(Kinds(1165), (std::vector<int>{10, 14}));
    EXPECT_EQ(Symbol(1165).m_graphics[0].object->GetColor(), 0xff606060u);
    EXPECT_TRUE(Symbol(1165).m_graphics[0].object->GetRect().Equals(Gdiplus::RectF(0.5f, 1, 3, 2)));
    EXPECT_EQ(Kinds(1112), (std::vector<int>{10, 14}));
    EXPECT_EQ(Kinds(1173), (std::vector<int>{11}));
    EXPECT_TRUE(Kinds(1110).empty());
    EXPECT_TRUE(Kinds(1059).empty());
}

// With the fake measurer every caption and pin label of the table is empty, so a plain title asks
// for 1, a badged one for 3, and an empty group label for nothing.
TEST_F(SymbolDefinitionsPart3Test, LayoutWithGapsEmptyGroupLabelsAndTheBadge) {
    qm::test::FakeTextMeasurer measurer;
    Build(0);

    // The rows of 1013 from 9 on carry the gap; row 10 has no pin.
    for (const SymbolRow& row : SymbolRowsPart3()) {
        if (row.id != 1013) continue;
        for (const SymbolStep& step : row.steps) {
            if (step.kind != SymbolStepKind::LabelledInput) continue;
            EXPECT_FLOAT_EQ(step.number, step.row >= 9 ? 2 : 0) << step.row;
        }
    }
    // The table's labels are empty, so no label is made and the gap asks for nothing there; rows
    // with label texts (the category names measure 0, so 1.75 with the label's ends) show it: the
    // gap row is twice its label plus the gap plus 2 wide, whole units, against label plus 2.
    {
        using namespace symbol_steps;
        qm::test::ScopedRunMode mode(0);
        Gdiplus::Bitmap bitmap(10, 10, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics surface(&bitmap);
        const SymbolRow rows[] = {{1013, 1, {}, {Std(0), In(11, 2, 19100, 19101, 2)}},
                                  {1014, 1, {}, {Std(0), In(11, 2, 19100, 19101)}}};
        SymbolTable own;
        DefineSymbolsFromRows(own, &surface, rows);
        EXPECT_FLOAT_EQ(own[1013]->m_bodyRect.Width - 2, std::trunc(2 * 1.75f + 2 + 2));
        EXPECT_FLOAT_EQ(own[1014]->m_bodyRect.Width - 2, std::trunc(1.75f + 2));
    }
    EXPECT_FLOAT_EQ(Symbol(1013).m_bodyRect.Width, 2 + 2);

    // Empty group labels add no width and stretch across the body.
    const CPrimitiveSymbol& bridge = Symbol(1030);
    const float inner = bridge.m_bodyRect.Width - 2;
    EXPECT_FLOAT_EQ(inner, 2);
    int groups = 0;
    for (const SymbolGraphicsEntry& entry : bridge.m_graphics) {
        const auto* group = dynamic_cast<const CGOStdPrimitiveGroupLabel*>(entry.object.get());
        if (!group) continue;
        ++groups;
        EXPECT_TRUE(group->GetText().IsEmpty());
        EXPECT_FLOAT_EQ(group->GetRect().Width, inner);
    }
    EXPECT_EQ(groups, 4);
    // Group labels with texts widen their rows as in the second table.
    EXPECT_FLOAT_EQ(Symbol(1091).m_bodyRect.Width, 5);

    for (int id : {1025, 1031, 1037, 1038, 1039, 1040, 1041, 1073}) {
        const auto* title = dynamic_cast<const CGOStdPrimitiveTitle*>(Symbol(id).m_graphics.at(1).object.get());
        ASSERT_NE(title, nullptr) << id;
        EXPECT_FALSE(title->IsPlainTitle()) << id;
    }
    const auto* plain = dynamic_cast<const CGOStdPrimitiveTitle*>(Symbol(1030).m_graphics.at(1).object.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->IsPlainTitle());
}

TEST(SymbolDefinitionsPart3, TypesWithoutAFactoryOrWithoutToolboxFlags) {
    ASSERT_NE(GetSymbol(1018), nullptr);
    EXPECT_EQ(CreateComponent(1018, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetSymbol(1007), nullptr);
    EXPECT_EQ(GetSymbol(1100), nullptr);
    qm::test::ScopedComponentFactory frame(1069, &MakeComponent<CInst>);
    EXPECT_EQ(CreateComponentForToolbox(1069), nullptr);
    qm::test::ScopedComponentFactory external(1070, &MakeComponent<CInst>);
    EXPECT_NE(CreateComponentForToolbox(1070), nullptr);
}

// Types that share a class take their connectors from their own type's symbol.
TEST(SymbolDefinitionsPart3, ComponentsOfASharedClassGetTheirOwnTypesConnectors) {
    using Plain = AddedConnectors<CInst>;
    const int ids[] = {1048, 1049, 1050, 1051, 1052, 1124, 1125, 1126, 1127, 1128, 1191, 1192};
    for (int id : ids) {
        SCOPED_TRACE(id);
        qm::test::ScopedComponentFactory factory(id, &MakeComponent<Plain>);
        std::unique_ptr<CInst> created = CreateComponent(id, nullptr, nullptr, 0, 0);
        auto* component = dynamic_cast<Plain*>(created.get());
        ASSERT_NE(component, nullptr);
        const CPrimitiveSymbol* symbol = GetSymbol(id);
        ASSERT_EQ(component->GetSymbol(), symbol);
        ASSERT_EQ(component->GetInputCount(), symbol->m_inputs.size());
        ASSERT_EQ(component->GetOutputCount(), symbol->m_outputs.size());
        for (std::size_t i = 0; i < symbol->m_inputs.size(); ++i)
            EXPECT_EQ(component->In(static_cast<int>(i)).GetType(), symbol->m_inputs[i]->type->GetId()) << i;
    }
    EXPECT_EQ(GetSymbol(1191)->m_inputs.size(), 3u);
    EXPECT_EQ(GetSymbol(1192)->m_inputs.size(), 2u);
}

}  // namespace
