/*
 * Checks how the toolbox decides which items to show and in what order. A filter lets an item
 * through only if it passes each test in turn: experimental types, favourites, kind, tags and
 * connector types. Search text is lowered and split into words, each match earns a score, and the
 * comparison sorts by score when there are words and by caption otherwise. Items are built from
 * fake module entries or bare components, and temporary symbols supply the flags and pins.
 */
#include "editor/toolbox/ToolboxFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CInst.h"
#include "core/CPreferences.h"
#include "support/ScopedPreference.h"
#include "support/ToolboxDoubles.h"

namespace {

using qm::test::FakeModuleEntry;
using qm::test::ScopedPreference;
using qm::test::ScopedTestSymbol;

// The type id that the tests lend a temporary symbol, so that they can set flags and pins freely.
constexpr int kPlainType = 597;

// The item takes ownership of the entry, so name, panel flag and tags must be set before it is
// handed over.
std::unique_ptr<CGOToolboxItem> ModuleItem(const char* name, bool frontPanel = false, std::vector<CString> tags = {}) {
    auto entry = std::make_unique<FakeModuleEntry>();
    entry->name = name;
    entry->frontPanel = frontPanel;
    entry->tags = std::move(tags);
    return std::make_unique<CGOToolboxItem>(nullptr, std::unique_ptr<IToolboxModuleEntry>(std::move(entry)));
}

// An empty list or a zero mask leaves that criterion out, so each case names only what it tests.
ToolboxFilter Filter(std::int32_t mode, std::vector<CString> tags = {}, std::vector<ConnectorTypeId> types = {},
                     std::int32_t kindMask = 0) {
    ToolboxFilter filter;
    filter.mode = mode;
    filter.tags = std::move(tags);
    filter.connectorTypes = std::move(types);
    filter.kindMask = kindMask;
    return filter;
}

std::unique_ptr<CGOToolboxItem> PrimitiveItem(int typeId) {
    return std::make_unique<CGOToolboxItem>(nullptr, std::make_unique<CInst>(typeId, nullptr, nullptr, 0, 0));
}

// The figures build on each other. A match at the start gives 82, and 83 if the word also ends
// there. The whole caption adds 100000 to that, the whole name only 10. Later matches score lower:
// 33 after one space and 3 after four or more, so each space costs 10.
TEST(ToolboxFilter, WordScoresFollowPositionSpacesAndWholeCaption) {
    struct Case {
        const char* text;
        std::size_t pos;
        std::size_t length;
        bool caption;
        int score;
    } cases[] = {
        {"add", 0, 3, true, 100083},     // the whole caption
        {"add", 0, 3, false, 93},        // the whole name
        {"addition", 0, 3, true, 82},    // at the start, running on
        {"add on", 0, 3, true, 83},      // at the start, a space after it
        {"mono add", 5, 3, true, 33},    // after one space, at the end
        {"monoadd", 4, 3, true, 42},     // inside a word, at the end
        {"a b c d e add", 10, 3, true, 3},  // four spaces or more before it count as four
        {"x", 0, 0, true, 82},           // an empty word is found at once
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScoreWordMatch(c.text, c.pos, c.length, c.caption), c.score) << c.text << " @" << c.pos;
}

TEST(ToolboxFilter, LowerCasingAndOrderFollowWindows1252) {
    std::string lowered;
    // Accented capitals are lowered too, and not all by the same distance: C4 becomes E4, but 8A
    // becomes 9A and 9F becomes FF. D7 is the multiplication sign, which has no lower case and
    // stays.
    LowerCp1252("A\xC4Z\xDE\xD7\x8A\x9F\xC0z", lowered);
    EXPECT_EQ(lowered, "a\xE4z\xFE\xD7\x9A\xFF\xE0z");
    EXPECT_EQ(CompareNoCaseCp1252("\xC4x", "\xE4X"), 0);
    EXPECT_LT(CompareNoCaseCp1252("Zeta", "\xC4rger"), 0) << "\\xC4 sorts after z by its byte";
    EXPECT_LT(CompareNoCaseCp1252("alp", "Alpha"), 0);
    EXPECT_GT(CompareNoCaseCp1252("beta", "Alpha"), 0);
    // Spaces at either end are dropped, but two in a row inside the text leave an empty word
    // between them. It does no harm to the search, since an empty word is found at once.
    EXPECT_EQ(SplitSearchWords(" Mono  ADD "), (std::vector<std::string>{"mono", "", "add"}));
    EXPECT_TRUE(SplitSearchWords("   ").empty());
}

TEST(ToolboxFilter, PredicatesInTurn) {
    ScopedTestSymbol experimental(kPlainType);
    experimental.symbol->m_flags = Experimental;
    const auto primitive = PrimitiveItem(kPlainType);
    const auto module = ModuleItem("m", false, {"Filters"});
    const auto panelModule = ModuleItem("p", true, {"delay"});
    // Only this module is a favourite, which lets the favourites case tell it from the other two
    // items.
    module->GetFavoriteButton().SetPressed(true);

    // The last three columns say whether the primitive, the plain module and the panel module
    // pass. Kinds are bits, so 1 and 4 together let two items through. Tags match with their case:
    // "filters" misses the module tagged "Filters", and that case passes only through "delay".
    struct Case {
        const char* what;
        bool showExperimental;
        ToolboxFilter filter;
        bool primitive, module, panelModule;
    } cases[] = {
        {"nothing chosen, experimental hidden", false, Filter(0), false, true, true},
        {"nothing chosen, experimental shown", true, Filter(0), true, true, true},
        {"favourites", true, Filter(kToolboxFavourites), false, true, false},
        {"favourites in the recent view pass", true, Filter(kToolboxRecentItems), true, true, true},
        {"kind 1", true, Filter(0, {}, {}, kToolboxPrimitive), true, false, false},
        {"kind 2", true, Filter(0, {}, {}, kToolboxModule), false, true, false},
        {"kind 4", true, Filter(0, {}, {}, kToolboxPanelModule), false, false, true},
        {"kinds 1 and 4", true, Filter(0, {}, {}, kToolboxPrimitive | kToolboxPanelModule), true, false, true},
        {"a tag, exactly", true, Filter(0, {"Filters"}), false, true, false},
        {"any of the tags", true, Filter(0, {"filters", "delay"}), false, false, true},
        {"a connector type nobody offers", true, Filter(0, {}, {ConnectorTypeId(2)}), false, false, false},
    };
    for (const Case& c : cases) {
        // Set anew for each case and restored at the end of the round, so no case depends on the
        // one before.
        const ScopedPreference<bool> shown(&CPreferences::m_showExperimentalComponents, c.showExperimental);
        EXPECT_EQ(c.filter.Passes(*primitive), c.primitive) << c.what;
        EXPECT_EQ(c.filter.Passes(*module), c.module) << c.what;
        EXPECT_EQ(c.filter.Passes(*panelModule), c.panelModule) << c.what;
    }
}

TEST(ToolboxFilter, PrimitivesOfferTheTypesOfTheirSymbolsPins) {
    ScopedTestSymbol symbol(kPlainType);
    for (ConnectorTypeId type : {ConnectorTypeId(2), ConnectorTypeId(1)}) {
        // Type 2 becomes an input and type 1 an output, to show that pins on both sides count.
        auto pin = std::make_unique<SymbolConnectorEntry>();
        pin->type = GetConnectorType(type);
        (type == 2 ? symbol.symbol->m_inputs : symbol.symbol->m_outputs).push_back(std::move(pin));
    }
    const auto item = PrimitiveItem(kPlainType);
    ToolboxFilter filter;
    // All the chosen types must be offered, unlike tags, where one is enough: {1, 2} passes, while
    // {2, 9} fails because no pin has type 9.
    for (auto [types, passes] : {std::pair{std::vector<ConnectorTypeId>{2}, true},
                                 {{1, 2}, true},
                                 {{2, 9}, false},
                                 {{9}, false}}) {
        filter.connectorTypes = types;
        EXPECT_EQ(filter.MatchesConnectorTypes(*item), passes) << types.size();
    }
    // An item without a component offers no types. It fails as soon as one is asked for and passes
    // when none is.
    CGOToolboxItem empty(nullptr, std::unique_ptr<CInst>());
    filter.connectorTypes = {2};
    EXPECT_FALSE(filter.MatchesConnectorTypes(empty));
    filter.connectorTypes.clear();
    EXPECT_TRUE(filter.MatchesConnectorTypes(empty));
}

TEST(ToolboxFilter, CompareOrdersByScoreWithWordsElseByCaption) {
    const auto a = ModuleItem("beta");
    const auto b = ModuleItem("Alpha");
    // Scores and captions are set against each other: beta has the higher score, Alpha the earlier
    // caption. The result shows which of the two was used.
    a->SetMatchScore(10);
    b->SetMatchScore(5);
    EXPECT_TRUE(CompareToolboxItems(true, a.get(), b.get()));
    EXPECT_FALSE(CompareToolboxItems(true, b.get(), a.get()));
    EXPECT_FALSE(CompareToolboxItems(false, a.get(), b.get()));
    EXPECT_TRUE(CompareToolboxItems(false, b.get(), a.get()));
    b->SetMatchScore(10);
    EXPECT_TRUE(CompareToolboxItems(true, b.get(), a.get())) << "equal scores: by caption";
    // An item must not come before itself. std::sort requires this of its comparison, and breaking
    // it is undefined behaviour.
    EXPECT_FALSE(CompareToolboxItems(true, a.get(), a.get()));
}

}  // namespace
