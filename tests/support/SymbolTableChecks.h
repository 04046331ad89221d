/*
 * Turns connector entries into comparable text, and compares two symbol tables row by row. Each
 * row's id picks one symbol from either table; the row's steps and IsStandardRow then decide which
 * body rectangle and output positions the plain symbol must have. A failed ASSERT leaves the whole
 * comparison, so later rows go unchecked, while a failed EXPECT lets it go on.
 */
#pragma once
// Checks shared by the tests of the symbol definition tables.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "catalogue/SymbolDefinitionRows.h"

namespace qm::test {

// "type(x,y)" per entry, in connector order.
inline std::string DescribeEntries(const std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries) {
    std::string text;
    for (const auto& entry : entries) {
        if (!text.empty()) text += ' ';
        // The casts drop fractions toward zero: type 5 at x -2, y 1.5 gives "5(-2,1)".
        text += std::to_string(entry->type->GetId()) + '(' + std::to_string(int(entry->x)) + ',' +
                std::to_string(int(entry->y)) + ')';
    }
    return text;
}

inline bool HasBodyStep(const SymbolRow& row) {
    for (const SymbolStep& step : row.steps)
        if (step.kind == SymbolStepKind::Body) return true;
    return false;
}

// Captions, entries, flags, categories and areas do not depend on the run mode; graphics and the
// layout of standard bodies do: outside the editor those keep the start body and outputs at x -2.
inline void ExpectEditorSymbolsWithoutGraphicsOrLayout(const SymbolTable& plainTable, const SymbolTable& editorTable,
                                                       std::span<const SymbolRow> rows) {
    for (const SymbolRow& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(plainTable[row.id], nullptr);
        ASSERT_NE(editorTable[row.id], nullptr);
        const CPrimitiveSymbol& plain = *plainTable[row.id];
        const CPrimitiveSymbol& drawn = *editorTable[row.id];
        EXPECT_TRUE(plain.m_graphics.empty());
        EXPECT_EQ(plain.m_caption, drawn.m_caption);
        EXPECT_EQ(plain.m_flags, drawn.m_flags);
        EXPECT_EQ(plain.m_categories, drawn.m_categories);
        // With equal counts, finding each drawn name in the plain symbol also shows that the plain
        // one has no extra areas, provided names do not repeat.
        ASSERT_EQ(plain.m_areas.size(), drawn.m_areas.size());
        for (const auto& [name, rect] : drawn.m_areas) {
            const Gdiplus::RectF* same = plain.FindArea(CString(name.c_str()));
            ASSERT_NE(same, nullptr) << name;
            EXPECT_TRUE(same->Equals(rect)) << name;
        }
        const bool standard = IsStandardRow(row);
        // A standard row with a Body step enters neither branch, so its body rectangle is not
        // compared.
        if (standard && !HasBodyStep(row)) {
            EXPECT_TRUE(plain.m_bodyRect.Equals(Gdiplus::RectF(-1, 0, 0, 2)));
        } else if (!standard) {
            EXPECT_TRUE(plain.m_bodyRect.Equals(drawn.m_bodyRect));
        }
        // The flag marks the output pass; the tuples carry addresses, so the entry vectors are not
        // copied.
        for (const auto& [plainSide, drawnSide, outputs] :
             {std::tuple{&plain.m_inputs, &drawn.m_inputs, false}, {&plain.m_outputs, &drawn.m_outputs, true}}) {
            ASSERT_EQ(plainSide->size(), drawnSide->size());
            for (std::size_t i = 0; i < plainSide->size(); ++i) {
                const SymbolConnectorEntry& a = *(*plainSide)[i];
                const SymbolConnectorEntry& b = *(*drawnSide)[i];
                EXPECT_EQ(a.type, b.type) << i;
                EXPECT_FLOAT_EQ(a.y, b.y) << i;
                EXPECT_EQ(a.name, b.name) << i;
                EXPECT_EQ(a.bodyLabel, b.bodyLabel) << i;
                // A standard output drawn at x 6 must be at -2 in the plain symbol, while an input
                // at x 0 must be at 0 in both.
                const float plainX = standard && outputs ? -2 : b.x;
                EXPECT_FLOAT_EQ(a.x, plainX) << i;
            }
        }
    }
}

}  // namespace qm::test
