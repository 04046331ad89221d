/*
 * Runs the Init...Symbol templates on symbols made by CreateSymbol and checks what they leave
 * behind: body rectangle, caption, connectors, named areas and graphic shapes. The larger tests
 * are tables whose rows hold a lambda calling one template, so a new template is covered by adding
 * a row. Shapes depend on the run mode, so the tests that look at them first set it with a
 * ScopedRunMode; connectors are made in mode 2 as well. Connector types a template cannot use are
 * expected to come back as a thrown CString.
 */
#include "catalogue/SymbolTemplates.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/ConnectorTypes.h"
#include "catalogue/CGOSingleLineText.h"
#include "catalogue/SymbolTable.h"
#include "support/ScopedRunMode.h"

namespace {

// The type is the number handed to the template. ExpectConnectors puts it through GetConnectorType
// before comparing, so rows never hold the stored form.
struct Connector {
    int type;
    float x, y;
};

struct TemplateCase {
    const char* name;
    std::function<void(CPrimitiveSymbol&)> init;
    Gdiplus::RectF body;
    const char* caption;
    std::vector<Connector> inputs;
    std::vector<Connector> outputs;
};

void ExpectConnectors(const std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries,
                      const std::vector<Connector>& expected, const char* name) {
    // A count mismatch ends this helper before the loop can index past the shorter list. The
    // calling test carries on with its next check, which is why the messages carry the case name.
    ASSERT_EQ(entries.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i]->type, GetConnectorType(expected[i].type)) << name << " " << i;
        EXPECT_FLOAT_EQ(entries[i]->x, expected[i].x) << name << " " << i;
        EXPECT_FLOAT_EQ(entries[i]->y, expected[i].y) << name << " " << i;
        // Connectors made by the templates carry neither a body label nor a name.
        EXPECT_TRUE(entries[i]->bodyLabel.IsEmpty() && entries[i]->name.IsEmpty()) << name;
    }
}

TEST(SymbolTemplatesTest, BodiesCaptionsAndConnectors) {
    // In the edit, source and converter rows the output sits at the body's width less 2: 10 gives
    // 8, 8 gives 6 and 7 gives 5. Bodies start at x = -1, so that is one unit inside the right
    // edge. The operator's output at y = 2 lies midway between its inputs at 1 and 3.
    const TemplateCase cases[] = {
        {"edit", [](CPrimitiveSymbol& s) { InitEditAreaSymbol(s, 2, 2, 0xff000000, "Float", 10); },
         {-1, -1, 10, 4}, "Float", {{2, 0, 1}}, {{2, 8, 1}}},
        {"source", [](CPrimitiveSymbol& s) { InitSourceSymbol(s, 9, "Src"); }, {-1, 0, 8, 2}, "Src", {}, {{9, 6, 1}}},
        {"sink", [](CPrimitiveSymbol& s) { InitSinkSymbol(s, 4, "Snk"); }, {-1, 0, 8, 2}, "Snk", {{4, 0, 1}}, {}},
        {"converter", [](CPrimitiveSymbol& s) { InitConverterSymbol(s, 15, 9, "B2T", 7); }, {-1, 0, 7, 4}, "B2T",
         {{15, 0, 2}}, {{9, 5, 2}}},
        {"label bar", [](CPrimitiveSymbol& s) { InitLabelBarSymbol(s, 3, 3, "Lbl"); }, {-1, 0, 6, 4}, "Lbl",
         {{3, 0, 1}}, {{3, 4, 1}, {1, 4, 3}}},
        {"operator", [](CPrimitiveSymbol& s) { InitOperatorSymbol(s, 3, 3, 3, 0xff404040, 0xffffffff, "M"); },
         {-1, 0, 6, 4}, "", {{3, 0, 1}, {3, 0, 3}}, {{3, 4, 2}}},
        {"plain bar", [](CPrimitiveSymbol& s) { InitPlainBarSymbol(s, 2, 3, "Bar"); }, {-1, 0, 6, 2}, "Bar",
         {{2, 0, 1}}, {{3, 4, 1}}},
    };
    for (const TemplateCase& c : cases) {
        // A new table for each row gives the template an untouched symbol, so connectors cannot
        // pile up from one row to the next.
        SymbolTable table;
        CPrimitiveSymbol& symbol = *CreateSymbol(table, 85);
        c.init(symbol);
        EXPECT_TRUE(symbol.m_bodyRect.Equals(c.body)) << c.name;
        EXPECT_STREQ(symbol.m_caption, c.caption) << c.name;
        ExpectConnectors(symbol.m_inputs, c.inputs, c.name);
        ExpectConnectors(symbol.m_outputs, c.outputs, c.name);
    }
}

TEST(SymbolTemplatesTest, EditBoxAreaAndUnknownTypes) {
    SymbolTable table;
    CPrimitiveSymbol& symbol = *CreateSymbol(table, 11);
    InitEditAreaSymbol(symbol, 2, 2, 0xff000000, "Float", 10);
    const Gdiplus::RectF* area = symbol.FindArea("editArea");
    // FindArea returns null for a name it does not know, so the test must stop here before the
    // pointer is read.
    ASSERT_NE(area, nullptr);
    // The area is the body (-1, -1, 10, 4) drawn in by 2 at the left and right and by 1 at the top
    // and bottom.
    EXPECT_TRUE(area->Equals(Gdiplus::RectF(1, 0, 6, 2)));

    CPrimitiveSymbol& broken = *CreateSymbol(table, 12);
    // Type 10 is refused. The bad type is the last of the three, and the symbol must still have no
    // output after the throw.
    EXPECT_THROW(InitOperatorSymbol(broken, 3, 3, 10, 0, 0, "Add"), CString);
    EXPECT_EQ(broken.m_outputs.size(), 0u);
    EXPECT_THROW(InitSourceSymbol(broken, 10, "x"), CString);
}

TEST(SymbolTemplatesTest, StandardSymbolStartsWithANarrowBody) {
    SymbolTable table;
    CPrimitiveSymbol& symbol = *CreateSymbol(table, 40);
    // The body starts with width 0. An output added next follows the same width less 2 rule and
    // lands at x = -2.
    InitStdPrimitiveSymbol(symbol, "Biquad", true);
    EXPECT_STREQ(symbol.m_caption, "Biquad");
    EXPECT_TRUE(symbol.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 0, 2)));
    symbol.AddLabelledOutput(1, 2, 0, 0, 0);
    EXPECT_FLOAT_EQ(symbol.m_outputs[0]->x, -2);

    // A null caption is allowed and clears the one set before; a number instead of a string is
    // looked up as a string resource.
    InitStdPrimitiveSymbol(symbol, nullptr, true);
    EXPECT_TRUE(symbol.m_caption.IsEmpty());
    InitStdPrimitiveSymbol(symbol, 20630u, true);
    CString expected;
    expected.LoadString(20630);
    EXPECT_EQ(symbol.m_caption, expected);
    // Without this check a missing resource would leave both strings empty and the comparison
    // above would pass for nothing.
    EXPECT_FALSE(expected.IsEmpty());
}

std::vector<int> Kinds(const CPrimitiveSymbol& symbol) {
    std::vector<int> kinds;
    // The kinds keep the order of m_graphics, so the tables below check the order of the shapes as
    // well as their number.
    for (const SymbolGraphicsEntry& entry : symbol.m_graphics) kinds.push_back(entry.object->GetKind());
    return kinds;
}

TEST(SymbolTemplatesTest, ShapesOfEachTemplate) {
    // Mode 0 must hold while the templates run, because in mode 2 they make no shapes and each
    // list would be empty.
    qm::test::ScopedRunMode editor(0);
    struct Case {
        const char* name;
        std::function<void(CPrimitiveSymbol&)> init;
        std::vector<int> kinds;
        const char* text;  // of the last shape when it is a text
    };
    // Names are matched with their case: "B2T" becomes three shapes of kind 5 on the body, while
    // "b2t" is written out as a text of kind 14. Operator names without a drawing of their own,
    // such as "M", are written out in the same way.
    const Case cases[] = {
        {"standard", [](CPrimitiveSymbol& s) { InitStdPrimitiveSymbol(s, "Std", true); }, {20, 27}, nullptr},
        {"edit", [](CPrimitiveSymbol& s) { InitEditAreaSymbol(s, 2, 2, 0xff000000, "Float", 10); }, {10, 10}, nullptr},
        {"source", [](CPrimitiveSymbol& s) { InitSourceSymbol(s, 9, "Src"); }, {10, 14}, "Src"},
        {"rising edge", [](CPrimitiveSymbol& s) { InitConverterSymbol(s, 15, 9, "B2T", 7); }, {10, 5, 5, 5}, nullptr},
        {"falling edge", [](CPrimitiveSymbol& s) { InitConverterSymbol(s, 15, 9, "B2F", 7); }, {10, 5, 5, 5}, nullptr},
        {"lower-case caption", [](CPrimitiveSymbol& s) { InitConverterSymbol(s, 15, 9, "b2t", 7); }, {10, 14}, "b2t"},
        {"label bar", [](CPrimitiveSymbol& s) { InitLabelBarSymbol(s, 3, 3, "Lbl"); }, {10, 14}, "Lbl"},
        {"plain bar", [](CPrimitiveSymbol& s) { InitPlainBarSymbol(s, 2, 3, "Bar"); }, {11}, nullptr},
        {"operator Add", [](CPrimitiveSymbol& s) { InitOperatorSymbol(s, 3, 3, 3, 0xff404040, 0xffffffff, "Add"); },
         {4, 5, 5}, nullptr},
        {"operator Xor", [](CPrimitiveSymbol& s) { InitOperatorSymbol(s, 3, 3, 3, 0xff404040, 0xffffffff, "Xor"); },
         {4, 4, 4, 5, 5}, nullptr},
        {"operator Atan2", [](CPrimitiveSymbol& s) { InitOperatorSymbol(s, 2, 2, 2, 0xff404040, 0xffffffff, "Atan2"); },
         {4, 1, 5, 5}, nullptr},
        {"operator M", [](CPrimitiveSymbol& s) { InitOperatorSymbol(s, 3, 3, 3, 0xff404040, 0xffffffff, "M"); },
         {4, 14}, "M"},
        {"operator m", [](CPrimitiveSymbol& s) { InitOperatorSymbol(s, 3, 3, 3, 0xff404040, 0xffffffff, "m"); },
         {4, 14}, "m"},
    };
    for (const Case& c : cases) {
        SymbolTable table;
        CPrimitiveSymbol& symbol = *CreateSymbol(table, 85);
        c.init(symbol);
        EXPECT_EQ(Kinds(symbol), c.kinds) << c.name;
        if (c.text) {
            // The cast also proves that the last shape really is a text; any other class gives
            // null and stops the test before the reads below.
            const auto* text = dynamic_cast<const CGOSingleLineText*>(symbol.m_graphics.back().object.get());
            ASSERT_NE(text, nullptr) << c.name;
            EXPECT_EQ(text->GetText(), CString(c.text)) << c.name;
            EXPECT_EQ(text->m_horizontalAlignment, 1) << c.name;
        }
    }
}

TEST(SymbolTemplatesTest, OperatorNameLeavesTheCaptionEmpty) {
    qm::test::ScopedRunMode editor(0);
    SymbolTable table;
    CPrimitiveSymbol& symbol = *CreateSymbol(table, 85);
    // The name goes into a text shape inside the body, not into the caption, which would otherwise
    // show it a second time.
    InitOperatorSymbol(symbol, 3, 3, 3, 0xff404040, 0xffffffff, "M");
    EXPECT_TRUE(symbol.m_caption.IsEmpty());
}

TEST(SymbolTemplatesTest, SourceColourFollowsTheConnectorType) {
    qm::test::ScopedRunMode editor(0);
    // Pairs of connector type and the expected colour of the first shape, the body.
    const std::pair<int, Gdiplus::ARGB> cases[] = {{2, 0xff006000}, {5, 0xff606060}, {16, 0xff606000},
                                                   {4, 0xff600000}, {6, 0xff404080}, {21, 0xff404040},
                                                   {39, 0xff000000}};
    for (const auto& [type, colour] : cases) {
        SymbolTable table;
        CPrimitiveSymbol& symbol = *CreateSymbol(table, 85);
        InitSourceSymbol(symbol, type, "S");
        // at(0) throws when a symbol has no shapes, so a wrong run mode shows up as a failure and
        // not as a read past the end.
        EXPECT_EQ(symbol.m_graphics.at(0).object->GetColor(), colour) << type;
    }
}

TEST(SymbolTemplatesTest, TemplatesMakeNoShapesOutsideTheEditor) {
    qm::test::ScopedRunMode plugin(2);
    SymbolTable table;
    CPrimitiveSymbol& symbol = *CreateSymbol(table, 85);
    // The same call makes four shapes in mode 0. Here the shapes are left out while the input
    // connector is still made.
    InitConverterSymbol(symbol, 15, 9, "B2T", 7);
    EXPECT_TRUE(symbol.m_graphics.empty());
    EXPECT_EQ(symbol.m_inputs.size(), 1u);
    EXPECT_TRUE(symbol.FindArea("editArea") == nullptr);
}

}  // namespace
