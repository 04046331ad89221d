/*
 * Tests symbols from the table that holds them to the connectors and pictures made from them.
 * CreateSymbol fills a slot, the Add and Set methods then describe the symbol, and from its
 * entries CreateInputsFromSymbol and CreateOutputsFromSymbol make connectors for an instance.
 * Graphics are appended only in run mode 0, so tests that look at them set that mode before
 * building. Order matters while building, because an output takes its position from the body width
 * known at that moment.
 */
#include "catalogue/CPrimitiveSymbol.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "catalogue/CGOSingleLineText.h"
#include "catalogue/CGOStdPrimitiveGroupLabel.h"
#include "catalogue/CGOStdPrimitiveLabel.h"
#include "catalogue/ConnectorTypes.h"
#include "catalogue/SymbolTable.h"
#include "catalogue/SymbolTemplates.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/SymbolConnectors.h"
#include "platform/StringUtils.h"
#include "support/ScopedRunMode.h"
#include "tests/platform/gdiplus/Canvas.h"

namespace {

TEST(SymbolTableTest, LookupOutsideTheTableOrWithoutDefinitionIsNull) {
    // 1199 is the last id, so 1200 is one past the end. 7 and 304 are within range but have empty
    // slots.
    for (int id : {0, -5, 1200, 7, 304}) EXPECT_EQ(GetSymbol(id), nullptr) << id;
}

TEST(SymbolTableTest, CreateSymbolFillsItsSlotUpToTheLastId) {
    SymbolTable table;
    CPrimitiveSymbol* symbol = CreateSymbol(table, 1199);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->m_typeId, 1199);
    EXPECT_EQ(table[1199].get(), symbol);
    EXPECT_TRUE(symbol->m_caption.IsEmpty());
    EXPECT_EQ(symbol->m_flags, 0u);

    try {
        // What is thrown is a plain string pointer, so a handler for std::exception would not
        // catch it.
        CreateSymbol(table, 1200);
        FAIL() << "no throw";
    } catch (const char* message) {
        EXPECT_STREQ(message, "Symbols array is too small");
    }
}

TEST(SymbolTableTest, BuildEmptiesTheTableAndRunsDefinitionsInOrder) {
    // The lambdas capture nothing, so what they record has to live in a static. It is cleared
    // first because a repeated run in the same process would find the old text.
    static std::string order;
    order.clear();
    const SymbolDefinitionFunction definitions[] = {
        [](SymbolTable& t, Gdiplus::Graphics*) { order += "1"; CreateSymbol(t, 5); },
        [](SymbolTable& t, Gdiplus::Graphics*) { order += "2"; CreateSymbol(t, 6); },
    };
    SymbolTable table;
    // Slot 9 is filled beforehand and named by no definition, so finding it null afterwards proves
    // that the build empties the table.
    CreateSymbol(table, 9);
    BuildSymbolTable(table, definitions);
    EXPECT_EQ(order, "12");
    EXPECT_EQ(table[9], nullptr);
    EXPECT_NE(table[5], nullptr);
    EXPECT_NE(table[6], nullptr);
}

TEST(SymbolTableTest, BuildThatThrowsIsRepeatedOnTheNextLookup) {
    static int runs = 0;
    runs = 0;
    const SymbolDefinitionFunction definitions[] = {
        [](SymbolTable& t, Gdiplus::Graphics*) {
            // The first run fills slot 3 and then throws on id 1200, leaving a half-built table.
            // The second run stops after slot 3 and succeeds.
            CreateSymbol(t, 3);
            if (++runs == 1) CreateSymbol(t, 1200);
        },
    };
    SymbolTable table;
    bool built = false;
    EXPECT_THROW(EnsureSymbolTableBuilt(table, built, definitions), const char*);
    EXPECT_FALSE(built);
    EnsureSymbolTableBuilt(table, built, definitions);
    EXPECT_TRUE(built);
    // Once built is true the definitions are not run again, so the count stays at 2 after three
    // calls.
    EnsureSymbolTableBuilt(table, built, definitions);
    EXPECT_EQ(runs, 2);
    EXPECT_NE(table[3], nullptr);
}

class PrimitiveSymbolTest : public ::testing::Test {
protected:
    // The table owns the symbol and the fixture keeps a plain pointer to it, valid while slot 42
    // is left alone. Each test gets a fresh table, apart from the process's own.
    PrimitiveSymbolTest() { symbol = CreateSymbol(table, 42); }
    SymbolTable table;
    CPrimitiveSymbol* symbol;
};

TEST_F(PrimitiveSymbolTest, ConnectorTypeWithoutRecordThrowsAndAddsNothing) {
    // One good entry on each side comes first, so the sizes of 1 at the end show that the failed
    // calls appended nothing. Connector type 10 has no record, and the error is a CString thrown
    // by value.
    symbol->AddInput(1, 2, "", "");
    symbol->AddOutput(1, 2, "", "");
    try {
        symbol->AddInput(3, 10, "a", "b");
        FAIL() << "no throw";
    } catch (const CString& message) {
        EXPECT_STREQ(message, "Symbol 42: input symbol 10 not found");
    }
    try {
        symbol->AddLabelledOutput(2, 10, 0, 0, 0);
        FAIL() << "no throw";
    } catch (const CString& message) {
        EXPECT_STREQ(message, "Symbol 42: output symbol 10 not found");
    }
    EXPECT_EQ(symbol->m_inputs.size(), 1u);
    EXPECT_EQ(symbol->m_outputs.size(), 1u);
}

TEST_F(PrimitiveSymbolTest, EntriesKeepTheirTextsAndOutputsSitAtBodyWidthMinusTwo) {
    symbol->AddOutput(1, 2, "", "");
    symbol->SetBodyRect(-1, 0, 9, 4);
    symbol->AddInput(3, 3, "lbl", "nm");
    symbol->AddOutput(3, 1, "out", "");
    // The first output was added while the body width was 0, giving -2, and SetBodyRect does not
    // move it later. The second uses the width 9, not the right edge at 8, and so sits at 7. Set
    // the body rectangle before adding outputs.
    EXPECT_FLOAT_EQ(symbol->m_outputs[0]->x, -2);
    EXPECT_FLOAT_EQ(symbol->m_outputs[1]->x, 7);
    const SymbolConnectorEntry& input = *symbol->m_inputs[0];
    EXPECT_FLOAT_EQ(input.x, 0);
    EXPECT_FLOAT_EQ(input.y, 3);
    EXPECT_STREQ(input.bodyLabel, "lbl");
    EXPECT_STREQ(input.name, "nm");
    EXPECT_EQ(input.type, GetConnectorType(3));
}

TEST_F(PrimitiveSymbolTest, LabelledRowsSitAtTwiceTheRowPlusOne) {
    struct Case {
        std::uint32_t labelId, nameId;
        CString bodyLabel, name;
    };
    // Label id and name id are followed by the body label and name they should produce. A single
    // text becomes the connector's name and leaves the body label empty; with two, the first is
    // the label and the second the name. Id 0 gives an empty text.
    const Case cases[] = {
        {100, 0, "", ResourceString(100)},
        {20630, 0, "", ResourceString(20630)},
        {20630, 20629, ResourceString(20630), ResourceString(20629)},
        {0, 0, "", ""},
    };
    for (const Case& c : cases) {
        symbol->m_inputs.clear();
        symbol->AddLabelledInput(2, 2, c.labelId, c.nameId, 0);
        ASSERT_EQ(symbol->m_inputs.size(), 1u);
        // Row 2 sits at 2 * 2 + 1 = 5, and row 3 below at 7.
        EXPECT_FLOAT_EQ(symbol->m_inputs[0]->y, 5) << c.labelId;
        EXPECT_EQ(symbol->m_inputs[0]->bodyLabel, c.bodyLabel) << c.labelId;
        EXPECT_EQ(symbol->m_inputs[0]->name, c.name) << c.labelId;
    }
    // If the resource strings failed to load, the cases above would compare empty with empty and
    // pass, so this makes sure there is a text.
    EXPECT_FALSE(ResourceString(20630).IsEmpty());
    symbol->AddLabelledOutput(3, 9, 0, 0, 0);
    EXPECT_FLOAT_EQ(symbol->m_outputs[0]->y, 7);
}

TEST_F(PrimitiveSymbolTest, AreasCategoriesAndTags) {
    symbol->SetArea(Gdiplus::RectF(1, 2, 3, 4), "editArea");
    // Setting an area under an existing name replaces its rectangle instead of adding a second
    // area. Names are matched with case.
    symbol->SetArea(Gdiplus::RectF(5, 6, 7, 8), "editArea");
    const Gdiplus::RectF* area = symbol->FindArea("editArea");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->Equals(Gdiplus::RectF(5, 6, 7, 8)));
    EXPECT_EQ(symbol->m_areas.size(), 1u);
    EXPECT_EQ(symbol->FindArea("editarea"), nullptr);

    // An empty category is dropped, so only the second call leaves an entry.
    symbol->AddCategory("");
    symbol->AddCategory("Maths");
    ASSERT_EQ(symbol->m_categories.size(), 1u);
    EXPECT_STREQ(symbol->m_categories[0], "Maths");

    symbol->m_tags.push_back("ABC");
    EXPECT_FALSE(symbol->HasTag("abc"));
    EXPECT_TRUE(symbol->HasTag("ABC"));

    symbol->SetFlags(1);
    // SetFlags adds bits to those already set: 1 | 16 = 17. It cannot clear one.
    symbol->SetFlags(16);
    EXPECT_EQ(symbol->m_flags, 17u);
}

TEST_F(PrimitiveSymbolTest, ConnectorsFromEntriesAreTruncatedToWholeUnits) {
    symbol->AddInput(5.9f, 2, "", "");
    // Truncation goes towards zero, so -0.5 becomes 0 where rounding down would give -1. In the
    // same way 5.9 becomes 5, and the output at 8.7 - 2 = 6.7 becomes 6.
    symbol->m_inputs[0]->x = -0.5f;
    symbol->AddInput(3, 9, "", "");
    symbol->SetBodyRect(-1, 0, 8.7f, 4);
    symbol->AddOutput(1, 3, "", "");
    CInst owner(7, nullptr, nullptr, 0, 0);
    ConnectorList<CConnectorIn> inputs;
    ConnectorList<CConnectorOut> outputs;
    CreateInputsFromSymbol(*symbol, &owner, inputs);
    CreateOutputsFromSymbol(*symbol, &owner, outputs);
    ASSERT_EQ(inputs.size(), 2u);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_FLOAT_EQ(inputs[0]->GetPosition().X, 0);
    EXPECT_FLOAT_EQ(inputs[0]->GetPosition().Y, 5);
    EXPECT_EQ(inputs[0]->GetType(), 2);
    EXPECT_EQ(inputs[1]->GetIndex(), 1);
    EXPECT_EQ(inputs[1]->GetType(), 9);
    EXPECT_FLOAT_EQ(outputs[0]->GetPosition().X, 6);
    EXPECT_EQ(outputs[0]->GetType(), 3);
}

// Every builder that makes a graphics object, with the kind and entry flags it appends.
void AddOneOfEach(CPrimitiveSymbol& symbol) {
    // The ten calls leave nine graphics, since the labelled input with a single text adds none.
    // They also leave two inputs and one output. Tests rely on this order when they index
    // m_graphics.
    symbol.AddFilledEllipse(Gdiplus::RectF(0, 0, 1, 1), 0xff000000);
    symbol.AddFilledRect(Gdiplus::RectF(0, 0, 1, 1), 0xff000000);
    symbol.AddFilledRoundRect(Gdiplus::RectF(0, 0, 1, 1), 0xff000000);
    symbol.AddLine(Gdiplus::RectF(0, 0, 1, 1), 0xff000000, 0.2f);
    symbol.AddText(Gdiplus::RectF(0, 0, 1, 1), "t", 1.1f, 0xff000000, 2);
    symbol.AddLabelledInput(1, 2, 20630, 20629, 0);
    symbol.AddLabelledOutput(1, 2, 20630, 20629, 1.5f);
    symbol.AddLabelledInput(2, 2, 100, 0, 0);  // a single text names the connector, no label
    symbol.AddInputGroupLabel(2, 3, "g");
    symbol.AddOutputGroupLabel(1, 2, "h");
}

TEST_F(PrimitiveSymbolTest, BuildersAppendShapesAndLabelsWithTheirFlags) {
    qm::test::ScopedRunMode editor(0);
    AddOneOfEach(*symbol);
    struct Expected {
        int kind;
        std::uint32_t flags;
    };
    // Kinds follow the call order in AddOneOfEach. The filled shapes have no flags; the line, the
    // text and the labels have bit 1, and each kind of label adds a bit of its own: 9 = 1 + 8, 17
    // = 1 + 16, 33 = 1 + 32, 65 = 1 + 64.
    const Expected expected[] = {{4, 0}, {10, 0}, {11, 0}, {5, 1}, {14, 1}, {25, 9}, {26, 17}, {22, 33}, {23, 65}};
    ASSERT_EQ(symbol->m_graphics.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(symbol->m_graphics[i].object->GetKind(), expected[i].kind) << i;
        EXPECT_EQ(symbol->m_graphics[i].flags, expected[i].flags) << i;
    }
    // A cast to a reference throws std::bad_cast if the object has another type, so a wrong class
    // fails the test here.
    const auto& text = dynamic_cast<const CGOSingleLineText&>(*symbol->m_graphics[4].object);
    EXPECT_EQ(text.m_fontIndex, 10);
    EXPECT_EQ(text.m_horizontalAlignment, 2);
    const auto& output = dynamic_cast<const CGOStdPrimitiveLabel&>(*symbol->m_graphics[6].object);
    // The label counts rows from 0 where the builder was given row 1.
    EXPECT_EQ(output.GetRow(), 0);
    EXPECT_FLOAT_EQ(output.GetGap(), 1.5f);
    EXPECT_EQ(output.GetTextObject().GetText(), ResourceString(20630));
    const auto& group = dynamic_cast<const CGOStdPrimitiveGroupLabel&>(*symbol->m_graphics[7].object);
    EXPECT_EQ(group.GetFirstRow(), 1);
    EXPECT_EQ(group.GetRowCount(), 3);
}

TEST_F(PrimitiveSymbolTest, OutsideTheEditorOnlyConnectorsAreBuilt) {
    // In mode 2 the builders skip their graphics but still add connectors and set the caption, so
    // an instance made from the symbol keeps its inputs and outputs.
    qm::test::ScopedRunMode plugin(2);
    InitStdPrimitiveSymbol(*symbol, "Title", true);
    AddOneOfEach(*symbol);
    EXPECT_TRUE(symbol->m_graphics.empty());
    EXPECT_EQ(symbol->m_inputs.size(), 2u);
    EXPECT_EQ(symbol->m_outputs.size(), 1u);
    EXPECT_STREQ(symbol->m_caption, "Title");
}

TEST_F(PrimitiveSymbolTest, ShadowPassShadowsFilledShapesAndDrawsTheRest) {
    qm::test::ScopedRunMode editor(0);
    InitStdPrimitiveSymbol(*symbol, "", true);
    // Entry 0 is the background added by InitStdPrimitiveSymbol. Resized to 6 by 6 and drawn at
    // offset 0.5 and zoom 10, it covers 5..65 and its shadow 9..69, so pixel 67 is in the shadow
    // alone.
    symbol->m_graphics[0].object->SetRect(Gdiplus::RectF(0, 0, 6, 6));
    // The rectangle gives the start and the extent: from x = (1 + 0.5) * 10 = 15 to 55 at y = 45,
    // where the red pixel is read.
    symbol->AddLine(Gdiplus::RectF(1, 4, 4, 0), 0xffff0000, 0.5f);
    gdiplus_test::Canvas shadow(80, 80), normal(80, 80);
    symbol->Draw(&shadow.graphics, 10, 0.5f, 0.5f, true);
    symbol->Draw(&normal.graphics, 10, 0.5f, 0.5f, false);
    // The background's shadow lies 0.4 down and right of it: grey at (6.7, 6.7); the background
    // itself is not drawn, the white title and the red line are.
    auto shadowGrey = [](Gdiplus::ARGB c) {
        // Alpha must match exactly, while the grey may be a little off 0x80 after premultiplied
        // storage as long as the three channels agree.
        return (c >> 24) == 0x7f && gdiplus_test::Red(c) >= 0x7d && gdiplus_test::Red(c) <= 0x82 &&
               gdiplus_test::Red(c) == gdiplus_test::Green(c) && gdiplus_test::Green(c) == gdiplus_test::Blue(c);
    };
    EXPECT_TRUE(shadowGrey(shadow.At(67, 67)));
    EXPECT_EQ(shadow.At(30, 10), 0xffffffffu);
    EXPECT_EQ(shadow.At(30, 45), 0xffff0000u);
    EXPECT_TRUE(shadowGrey(shadow.At(30, 30)));
    // The same pixel is shadow grey in the shadow pass and solid background in the normal one, so
    // the two passes complete each other.
    EXPECT_EQ(normal.At(30, 30), 0xff606060u);
    EXPECT_EQ(normal.At(67, 67), 0u);
}

}  // namespace
