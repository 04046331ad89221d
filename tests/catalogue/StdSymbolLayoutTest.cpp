/*
 * Checks how a standard symbol gets its size. The first two tests call the arithmetic directly:
 * the width comes from the title and the widest row, the height from the lowest connector. The
 * fixture tests run the whole layout on symbols built from a background, a title and then row
 * labels, with a fake measurer so that expected widths can be worked out by hand. The layout needs
 * the background and title as entries 0 and 1; in run mode 2, or without a surface, it changes
 * nothing.
 */
#include "catalogue/StdSymbolLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/CGOStdPrimitiveBackground.h"
#include "catalogue/CGOStdPrimitiveInputGroupLabel.h"
#include "catalogue/CGOStdPrimitiveInputLabel.h"
#include "catalogue/CGOStdPrimitiveOutputLabel.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/SymbolTable.h"
#include "catalogue/SymbolTemplates.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/FakeTextMeasurer.h"
#include "support/ScopedRunMode.h"

namespace {

TEST(StdSymbolLayoutTest, WidthFromTitleAndRows) {
    struct Case {
        const char* name;
        float title;
        std::vector<StdLayoutRow> rows;
        float width;
    };
    // A title is rounded up, 5.3 to 6, whereas a row without extra width is its two labels plus 2,
    // truncated. In the widest row case the second row gives 5.5 + 0 + 2 = 7.5, so 7, which beats
    // 4 and 6.
    const Case cases[] = {
        {"title only", 5.3f, {{}}, 6},
        {"whole title", 4, {{}}, 4},
        {"two labels, fraction dropped", 4, {{3.4f, 2.5f, 0}}, 7},
        {"extra width counts each label twice", 4, {{3, 2, 2}}, 10},
        {"widest row wins", 1, {{1, 1, 0}, {5.5f, 0, 0}, {2, 2, 0}}, 7},
        {"output side with extra width", 1, {{0, 4, 1.5f}}, 11},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(StdLayoutWidth(0, c.title, c.rows), c.width) << c.name;
    // The first argument is a lower bound: the title needs 5 and the row 3 + 3 + 2 = 8, so 12
    // stays.
    EXPECT_FLOAT_EQ(StdLayoutWidth(12, 5, std::vector<StdLayoutRow>{{3, 3, 0}}), 12);
}

TEST(StdSymbolLayoutTest, RowsAndBodyFollowTheLowestConnector) {
    SymbolTable table;
    CPrimitiveSymbol& bare = *CreateSymbol(table, 40);
    InitStdPrimitiveSymbol(bare, "T", true);
    EXPECT_FLOAT_EQ(StdLayoutMaxY(bare), 2);
    EXPECT_EQ(StdLayoutRowCount(2), 1);
    ApplyStdLayout(bare, 6, 2);
    EXPECT_TRUE(bare.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 8, 4)));

    CPrimitiveSymbol& four = *CreateSymbol(table, 41);
    InitStdPrimitiveSymbol(four, "T", true);
    for (int row = 1; row <= 4; ++row) four.AddLabelledInput(row, 2, 0, 0, 0);
    four.AddLabelledOutput(1, 2, 0, 0, 0);
    EXPECT_FLOAT_EQ(four.m_outputs[0]->x, -2);
    const float maxY = StdLayoutMaxY(four);
    // Row n has its connector at y 2n + 1, so row 4 gives 9. Outputs wait at x -2 until the layout
    // puts them on the right edge.
    EXPECT_FLOAT_EQ(maxY, 9);
    EXPECT_EQ(StdLayoutRowCount(maxY), 4);
    ApplyStdLayout(four, 7, maxY);
    EXPECT_FLOAT_EQ(four.m_bodyRect.Height, 11);
    EXPECT_FLOAT_EQ(four.m_bodyRect.Width, 9);
    EXPECT_FLOAT_EQ(four.m_outputs[0]->x, 7);
    EXPECT_FLOAT_EQ(four.m_inputs[3]->x, 0);
}

// A standard symbol whose texts measure what they spell (the fake measurer): a title "4.3"
// measures 5.3 with its room of 1, a row label "1.65" measures 3.4 with its room of 1.75.
class StdSymbolLayout : public ::testing::Test {
protected:
    // Each call creates id 50 in the same table, so a test finishes with one symbol before it
    // starts the next.
    CPrimitiveSymbol& Start(const char* title) {
        CPrimitiveSymbol& symbol = *CreateSymbol(table, 50);
        InitStdPrimitiveSymbol(symbol, title, true);
        return symbol;
    }
    // Rows count from 1 here but labels count from 0. Row 1 puts the connector at y 3 and the
    // label in row 0, from 2.2 to 3.8, so the connector meets its middle. Both are needed: the
    // connector sets the number of rows, the label the width.
    static void AddInputRow(CPrimitiveSymbol& symbol, int row, const char* label, float extra = 0) {
        symbol.AddInput(float(2 * row + 1), 2, label, "");
        symbol.AddGraphicsObject(std::make_unique<CGOStdPrimitiveInputLabel>(row - 1, label, extra),
                                 NoShadow | InputLabel);
    }
    static void AddOutputRow(CPrimitiveSymbol& symbol, int row, const char* label, float extra = 0) {
        symbol.AddOutput(float(2 * row + 1), 2, label, "");
        symbol.AddGraphicsObject(std::make_unique<CGOStdPrimitiveOutputLabel>(row - 1, label, extra),
                                 NoShadow | OutputLabel);
    }
    void Layout(CPrimitiveSymbol& symbol) { LayoutStdPrimitiveSymbol(&surface, symbol); }
    static Gdiplus::RectF Rect(const CPrimitiveSymbol& symbol, std::size_t entry) {
        return symbol.m_graphics.at(entry).object->GetRect();
    }

    // Declared first so that run mode 0 is in force while the other members are built and until
    // they are destroyed. The surface likewise follows the bitmap it draws on.
    qm::test::ScopedRunMode editor{0};
    qm::test::FakeTextMeasurer measurer;
    SymbolTable table;
    Gdiplus::Bitmap bitmap{10, 10, Gdiplus::PixelFormat32bppPARGB};
    Gdiplus::Graphics surface{&bitmap};
};

TEST_F(StdSymbolLayout, TitleAloneSetsTheWidth) {
    CPrimitiveSymbol& symbol = Start("4.3");
    Layout(symbol);
    EXPECT_TRUE(symbol.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 8, 4)));
    EXPECT_TRUE(Rect(symbol, 0).Equals(Gdiplus::RectF(0, 0, 6, 4)));
    EXPECT_FLOAT_EQ(Rect(symbol, 1).Width, 6);
    EXPECT_FLOAT_EQ(Rect(symbol, 1).Height, 1.5f);
}

TEST_F(StdSymbolLayout, RowLabelsWidenTheBodyAndTheOutputMovesRight) {
    CPrimitiveSymbol& symbol = Start("3");
    AddInputRow(symbol, 1, "1.65");
    AddOutputRow(symbol, 1, "0.75");
    Layout(symbol);
    // 3.4 + 2.5 + 2 = 7.9, truncated.
    EXPECT_FLOAT_EQ(symbol.m_bodyRect.Width, 9);
    EXPECT_FLOAT_EQ(symbol.m_bodyRect.Height, 5);
    EXPECT_FLOAT_EQ(symbol.m_outputs[0]->x, 7);
    const Gdiplus::RectF input = Rect(symbol, 2), output = Rect(symbol, 3);
    EXPECT_FLOAT_EQ(input.X, 0);
    EXPECT_FLOAT_EQ(input.Width, 3.4f);
    EXPECT_FLOAT_EQ(output.X, 4.5f);
    EXPECT_FLOAT_EQ(output.Width, 2.5f);
}

TEST_F(StdSymbolLayout, ExtraWidthCountsEachLabelTwice) {
    CPrimitiveSymbol& symbol = Start("0");
    AddInputRow(symbol, 1, "1.25", 2);
    AddOutputRow(symbol, 1, "0.25");
    Layout(symbol);
    EXPECT_FLOAT_EQ(symbol.m_bodyRect.Width, 12);
}

TEST_F(StdSymbolLayout, FourInputRowsMakeTheBodyElevenHigh) {
    CPrimitiveSymbol& symbol = Start("1");
    for (int row = 1; row <= 4; ++row) AddInputRow(symbol, row, "1");
    AddOutputRow(symbol, 1, "1");
    Layout(symbol);
    EXPECT_FLOAT_EQ(symbol.m_bodyRect.Height, 11);
    EXPECT_FLOAT_EQ(Rect(symbol, 0).Height, 11);
}

TEST_F(StdSymbolLayout, GroupLabelCountsInEveryRowItSpans) {
    CPrimitiveSymbol& named = Start("0");
    for (int row = 1; row <= 4; ++row) named.AddInput(float(2 * row + 1), 2, "", "");
    named.AddInputGroupLabel(2, 3, "2.5");  // measures 4
    AddOutputRow(named, 3, "0.25");         // measures 2, beside the group in row 3
    Layout(named);
    // Row 3 holds the group's 4 and the output's 2: 4 + 2 + 2 = 8, and 2 more for the body.
    EXPECT_FLOAT_EQ(named.m_bodyRect.Width, 10);
    EXPECT_FLOAT_EQ(Rect(named, 2).Width, 4);

    CPrimitiveSymbol& empty = Start("0");
    for (int row = 1; row <= 4; ++row) empty.AddInput(float(2 * row + 1), 2, "", "");
    empty.AddInputGroupLabel(2, 3, "");
    AddOutputRow(empty, 3, "0.25");
    Layout(empty);
    // An empty group text counts as 0, which leaves 0 + 2 + 2 = 4, plus 2 for the body. The label
    // itself is then 4 wide, as much as the symbol without its margins.
    EXPECT_FLOAT_EQ(empty.m_bodyRect.Width, 6);
    EXPECT_FLOAT_EQ(Rect(empty, 2).Width, 4);
}

TEST_F(StdSymbolLayout, LabelsBelowTheLastRowAreLeftOut) {
    CPrimitiveSymbol& symbol = Start("0");
    symbol.AddInput(3, 2, "", "");
    symbol.AddGraphicsObject(std::make_unique<CGOStdPrimitiveInputLabel>(7, "9", 0), NoShadow | InputLabel);
    symbol.AddInputGroupLabel(3, 4, "9");
    Layout(symbol);
    // The lowest connector at y 3 makes one row. Counting either label would need over 10; the
    // empty row needs 2, plus 2 for the body.
    EXPECT_FLOAT_EQ(symbol.m_bodyRect.Width, 4);
}

TEST_F(StdSymbolLayout, SymbolWithoutBackgroundOrTitleThrows42) {
    struct Case {
        const char* name;
        std::function<void(CPrimitiveSymbol&)> build;
    };
    const Case cases[] = {
        {"empty", [](CPrimitiveSymbol&) {}},
        {"background only",
         [](CPrimitiveSymbol& s) {
             s.AddGraphicsObject(std::make_unique<CGOStdPrimitiveBackground>(Gdiplus::RectF(0, 0, 9, 11)), Background);
         }},
        {"title first",
         [](CPrimitiveSymbol& s) {
             s.AddGraphicsObject(std::make_unique<CGOStdPrimitiveTitle>(Gdiplus::RectF(), "", true), NoShadow | Title);
             s.AddGraphicsObject(std::make_unique<CGOStdPrimitiveBackground>(Gdiplus::RectF(0, 0, 9, 11)), Background);
         }},
    };
    for (const Case& c : cases) {
        CPrimitiveSymbol& symbol = *CreateSymbol(table, 60);
        c.build(symbol);
        // Presence is not enough, as the title first case shows: the background must be entry 0
        // and the title entry 1. The fixture's run mode 0 matters too, since in mode 2 the layout
        // does not throw on missing entries.
        try {
            Layout(symbol);
            ADD_FAILURE() << c.name << " did not throw";
        } catch (int code) {
            EXPECT_EQ(code, 42) << c.name;
        }
    }
}

TEST_F(StdSymbolLayout, OutsideTheEditorNothingChanges) {
    qm::test::ScopedRunMode plugin(2);
    CPrimitiveSymbol& symbol = Start("4.3");
    symbol.AddLabelledOutput(1, 2, 0, 0, 0);
    // The inner mode overrides the fixture's. Start adds no graphics in mode 2, so the layout must
    // leave before it looks for a background, or it would throw 42.
    EXPECT_NO_THROW(Layout(symbol));
    EXPECT_TRUE(symbol.m_graphics.empty());
    EXPECT_TRUE(symbol.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 0, 2)));
    EXPECT_FLOAT_EQ(symbol.m_outputs[0]->x, -2);

    qm::test::ScopedRunMode editorAgain(0);
    CPrimitiveSymbol& unsized = Start("4.3");
    // A null surface also ends the layout early, although run mode 0 is back in force.
    LayoutStdPrimitiveSymbol(nullptr, unsized);
    EXPECT_FLOAT_EQ(unsized.m_bodyRect.Width, 0);
}

}  // namespace
