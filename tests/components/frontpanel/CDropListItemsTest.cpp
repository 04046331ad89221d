/*
 * Checks how CDropListItems turns a comma-separated text into a flat list of menu items. "<<" and
 * ">>" move the level down and up and make no items themselves. An item followed by a deeper one
 * becomes the opener of a submenu and loses its index, so the indices number only the items that
 * can be chosen, in text order across the levels. ExpectItems compares a whole list, and the last
 * tests feed very deep or very long texts.
 */
#include "components/frontpanel/CDropListItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CapturingMessageSink.h"

namespace {

// One row of the flat list. An opener has index -1, while the other items, separators included,
// count on from 0 whatever their level.
struct Expected {
    const char* text;
    int level;
    int index;
    bool opensSubmenu;
};

struct Case {
    const char* source;
    std::vector<Expected> items;
};

void ExpectItems(const CDropListItems& model, const std::vector<Expected>& expected, const char* source) {
    const auto& items = model.GetItems();
    // A failed ASSERT leaves only this helper. It keeps the loop from indexing past the shorter
    // list, and the caller goes on with its next text.
    ASSERT_EQ(items.size(), expected.size()) << source;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(std::string(source) + " item " + std::to_string(i));
        EXPECT_EQ(items[i].text.View(), expected[i].text);
        EXPECT_EQ(items[i].level, expected[i].level);
        EXPECT_EQ(items[i].index, expected[i].index);
        EXPECT_EQ(items[i].opensSubmenu, expected[i].opensSubmenu);
    }
}

TEST(CDropListItems, BuildsLevelsIndicesAndOpenersFromTheText) {
    // In the first text A opens a submenu and gets -1, B and C take 0 and 1, and D goes on with 2
    // back at level 0. A "<<" with no item after it makes no opener, a ">>" at level 0 is ignored,
    // blank parts vanish, and a line break separates like a comma.
    const std::vector<Case> cases = {
        {"A,<<,B,C,>>,D", {{"A", 0, -1, true}, {"B", 1, 0, false}, {"C", 1, 1, false}, {"D", 0, 2, false}}},
        {">>,A", {{"A", 0, 0, false}}},
        {"A,<<", {{"A", 0, 0, false}}},
        {"A,-----,B", {{"A", 0, 0, false}, {"-----", 0, 1, false}, {"B", 0, 2, false}}},
        {"", {}},
        {"a, b ,c", {{"a", 0, 0, false}, {"b", 0, 1, false}, {"c", 0, 2, false}}},
        {"A,,B, ,C", {{"A", 0, 0, false}, {"B", 0, 1, false}, {"C", 0, 2, false}}},
        {"A\r\nB,\r\nC", {{"A", 0, 0, false}, {"B", 0, 1, false}, {"C", 0, 2, false}}},
        {"A,<<,B,<<,C,>>,>>,D",
         {{"A", 0, -1, true}, {"B", 1, -1, true}, {"C", 2, 0, false}, {"D", 0, 1, false}}},
        // A jump of two levels still makes one opener.
        {"A,<<,<<,B,>>,C", {{"A", 0, -1, true}, {"B", 2, 0, false}, {"C", 1, 1, false}}},
        {"<<,A,B", {{"A", 1, 0, false}, {"B", 1, 1, false}}},
    };
    for (const Case& c : cases) ExpectItems(CDropListItems(c.source), c.items, c.source);
}

TEST(CDropListItems, SetTextReplacesTheItemsAndKeepsTheSource) {
    CDropListItems model("A,<<,B");
    model.SetText("X,Y");
    EXPECT_EQ(model.GetText(), "X,Y");
    ExpectItems(model, {{"X", 0, 0, false}, {"Y", 0, 1, false}}, "X,Y");
    model.SetText("");
    EXPECT_EQ(model.GetText(), "");
    EXPECT_TRUE(model.GetItems().empty());
}

TEST(CDropListItems, FindItemSkipsSeparatorsOnlyWhenAsked) {
    // The indices are A 0, the separator 1, B 2 and D 3, so 4 is past the end.
    CDropListItems model("A,-----,B,C,<<,D");
    ASSERT_NE(model.FindItem(1, false), nullptr);
    EXPECT_EQ(model.FindItem(1, false)->text, "-----");
    EXPECT_EQ(model.FindItem(1, true), nullptr);
    ASSERT_NE(model.FindItem(2, true), nullptr);
    EXPECT_EQ(model.FindItem(2, true)->text, "B");
    // C opens the submenu, so D takes its place.
    EXPECT_EQ(model.FindItem(3, true)->text, "D");
    EXPECT_EQ(model.FindItem(4, true), nullptr);
    EXPECT_EQ(CDropListItems().FindItem(0, true), nullptr);
}

TEST(CDropListItems, DeepNestingIsFlattenedIntoTheDeepestAllowedLevel) {
    CapturingMessageSink sink;
    CString text;
    // Goes far below kMaxLevel without an item on the way, so no opener can arise.
    for (int i = 0; i < 10000; ++i) text += "<<,";
    text += "deep,";
    // Only the levels opened beyond the bound are closed before the level goes down.
    for (int i = 0; i < 10000 - CDropListItems::kMaxLevel + 1; ++i) text += ">>,";
    text += "up";
    CDropListItems model(text);
    ExpectItems(model, {{"deep", CDropListItems::kMaxLevel, 0, false}, {"up", CDropListItems::kMaxLevel - 1, 1, false}},
                "deep nesting");
    EXPECT_NE(sink.DebugText().find("flattened"), std::string::npos);
}

TEST(CDropListItems, NestedOpenersStopAtTheBound) {
    CapturingMessageSink sink;
    CString text;
    // Each item is followed by a step down, so without the bound there would be 1000 openers.
    for (int i = 0; i < 1000; ++i) text += "item,<<,";
    text += "last";
    CDropListItems model(text);
    const auto& items = model.GetItems();
    ASSERT_EQ(items.size(), 1001u);
    // Every item down to the bound opens the next level; below it they share one submenu.
    for (int i = 0; i < CDropListItems::kMaxLevel; ++i) {
        EXPECT_TRUE(items[i].opensSubmenu) << i;
        EXPECT_EQ(items[i].level, i);
    }
    for (std::size_t i = CDropListItems::kMaxLevel; i < items.size(); ++i) {
        EXPECT_FALSE(items[i].opensSubmenu) << i;
        EXPECT_EQ(items[i].level, CDropListItems::kMaxLevel);
    }
    // The first kMaxLevel of the 1001 items are openers without an index. The rest count from 0,
    // so the last gets 1001 - kMaxLevel - 1.
    EXPECT_EQ(items.back().index, 1000 - CDropListItems::kMaxLevel);
}

TEST(CDropListItems, ManyPartsAllBecomeItems) {
    CString text;
    // 100000 parts without a level change, so the last index is simply one less than the count.
    for (int i = 0; i < 100000; ++i) text += i ? ",x" : "x";
    CDropListItems model(text);
    ASSERT_EQ(model.GetItems().size(), 100000u);
    EXPECT_EQ(model.GetItems().back().index, 99999);
}

}  // namespace
