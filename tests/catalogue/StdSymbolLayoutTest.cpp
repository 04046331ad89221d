#include "catalogue/StdSymbolLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/SymbolTable.h"
#include "catalogue/SymbolTemplates.h"

namespace {

TEST(StdSymbolLayoutTest, WidthFromTitleAndRows) {
    struct Case {
        const char* name;
        float title;
        std::vector<StdLayoutRow> rows;
        float width;
    };
    const Case cases[] = {
        {"title only", 5.3f, {{}}, 6},
        {"whole title", 4, {{}}, 4},
        {"two labels, fraction dropped", 4, {{3.4f, 2.5f, 0}}, 7},
        {"extra width counts each label twice", 4, {{3, 2, 2}}, 10},
        {"widest row wins", 1, {{1, 1, 0}, {5.5f, 0, 0}, {2, 2, 0}}, 7},
        {"output side with extra width", 1, {{0, 4, 1.5f}}, 11},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(StdLayoutWidth(0, c.title, c.rows), c.width) << c.name;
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
    EXPECT_FLOAT_EQ(maxY, 9);
    EXPECT_EQ(StdLayoutRowCount(maxY), 4);
    ApplyStdLayout(four, 7, maxY);
    EXPECT_FLOAT_EQ(four.m_bodyRect.Height, 11);
    EXPECT_FLOAT_EQ(four.m_bodyRect.Width, 9);
    EXPECT_FLOAT_EQ(four.m_outputs[0]->x, 7);
    EXPECT_FLOAT_EQ(four.m_inputs[3]->x, 0);
}

}  // namespace
