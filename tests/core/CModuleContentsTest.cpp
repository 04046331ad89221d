/*
 * Exercises the in-memory container of a module's components and links: removal and insertion,
 * link order, deletion, search by type, geometry, tab order, statistics and the choice of the PC
 * keyboard's MIDI input. The fixture owns one module and fills it with components at fixed
 * rectangles, so the geometric results follow from plain numbers. The contents own their
 * components, and the tests keep raw pointers to recognise them. A stored index ties removal to
 * insertion: it survives the one and tells the other where the component goes.
 */
#include "core/CModuleContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "components/frontpanel/CModulePropertiesLink.h"
#include "components/midiaudio/CInstMidiInputSelector.h"
#include "core/SynthMidiSlots.h"
#include "support/RecordingComponent.h"
#include "support/RecordingRubyCleanup.h"
#include "support/TestModule.h"

using Gdiplus::RectF;

namespace {

// A type whose symbol has five inputs and three outputs.
constexpr std::int16_t kNodeType = 16;

// A component at a chosen body rectangle (zoom 1), optionally focusable or with a property panel.
class PlacedComponent : public RecordingComponent {
public:
    PlacedComponent(CInstCustom* parent, RectF body, std::int16_t typeId = kNodeType)
        : RecordingComponent(typeId, nullptr, parent), m_body(body) {}
    ~PlacedComponent() override {
        // Lets a test see the destruction of an object it does not own. The flag has to outlive
        // the component, since the write happens in the destructor.
        if (deleted) *deleted = true;
    }

    RectF GetBodyRect(float zoom) override {
        // Position and size both scale: {10, 0, 4, 4} becomes {20, 0, 8, 8} at zoom 2.
        return RectF(m_body.X * zoom, m_body.Y * zoom, m_body.Width * zoom, m_body.Height * zoom);
    }
    bool IsKeyboardFocusable() override { return focusable; }
    // There is a panel once a module has been set on the link, so a test turns this on through
    // SetModule and needs no separate flag.
    bool HasPropertiesPanel() override { return panel.GetPanel() != nullptr; }
    CModulePropertiesLink* GetPropertiesLink() override { return &panel; }

    bool focusable = true;
    CModulePropertiesLink panel;
    bool* deleted = nullptr;

private:
    RectF m_body;
};

class ContentsFixture : public ::testing::Test {
protected:
    PlacedComponent* Place(CModuleContents& into, RectF body, std::int16_t typeId = kNodeType) {
        return static_cast<PlacedComponent*>(
            into.AddComponent(std::make_unique<PlacedComponent>(into.GetOwner(), body, typeId)));
    }
    PlacedComponent* Place(RectF body, std::int16_t typeId = kNodeType) { return Place(contents, body, typeId); }
    TestModule* AddModule(CModuleContents& into) {
        return static_cast<TestModule*>(into.AddComponent(std::make_unique<TestModule>(&synth, into.GetOwner())));
    }
    CLink* Connect(CInst* from, CInst* to, int input = 0) {
        auto* module = from->GetParent();
        return module->AddLink(dynamic_cast<CConnectorOut*>(from->GetOutputForLink(0)),
                               dynamic_cast<CConnectorIn*>(to->GetInputForLink(static_cast<std::int16_t>(input))));
    }
    std::vector<int> Indices() {
        std::vector<int> indices;
        // Reads the stored indices in list order, so 0, 1, 2 means that each component's index
        // equals its place.
        for (const auto& component : contents.GetComponents()) indices.push_back(component->GetIndex());
        return indices;
    }

    CSynth synth;
    TestModule module{&synth};
    CModuleContents& contents = module.GetContents();
};

TEST_F(ContentsFixture, RemovedComponentKeepsItsIndexAndComesBackWithItsLinks) {
    CInst* a = Place({0, 0, 4, 4});
    CInst* b = Place({10, 0, 4, 4});
    CInst* c = Place({20, 0, 4, 4});
    CLink* ab = Connect(a, b);
    CLink* bc = Connect(b, c);
    ASSERT_EQ(contents.GetLinks(), (std::vector<CLink*>{ab, bc}));

    // From here the local pointer owns b and has to keep it alive until the insertion, because the
    // test goes on using the raw pointer.
    std::unique_ptr<CInst> removed = contents.RemoveComponent(b);
    ASSERT_EQ(removed.get(), b);
    EXPECT_FALSE(contents.Contains(b));
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1}));
    // b keeps 1 although c has moved down to 1 as well; the kept value is the place b returns to.
    EXPECT_EQ(b->GetIndex(), 1);
    EXPECT_TRUE(contents.GetLinks().empty());
    EXPECT_EQ(contents.RemoveComponent(b), nullptr);

    contents.InsertComponent(std::move(removed));
    EXPECT_EQ(contents.GetComponent(1), b);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(contents.GetLinkCount(), 2);
    // The same CLink objects are expected back on the neighbours' connectors, so a removal may
    // detach links but must not destroy them.
    EXPECT_EQ(a->GetOutputForLink(0)->GetLinks(), (std::vector<CLink*>{ab}));
    EXPECT_EQ(c->GetInputForLink(0)->GetLinks(), (std::vector<CLink*>{bc}));
}

TEST_F(ContentsFixture, ALinkPlacedAtAPositionMovesAloneAndPastTheEndGoesLast) {
    CInst* a = Place({0, 0, 4, 4});
    CInst* b = Place({10, 0, 4, 4});
    std::vector<CLink*> l;
    for (int input = 0; input < 4; ++input) l.push_back(Connect(a, b, input));
    struct Case {
        CLink* link;
        std::size_t position;
        std::vector<CLink*> order;
    };
    // Each case starts from the order the previous one left. The position counts in the list
    // without the moved link: taking l[0] out of 0 1 2 3 leaves 1 2 3, and place 2 there gives 1 2
    // 0 3. A null link changes nothing.
    const Case cases[] = {
        {l[3], 1, {l[0], l[3], l[1], l[2]}},
        {l[3], 3, {l[0], l[1], l[2], l[3]}},
        {l[0], 2, {l[1], l[2], l[0], l[3]}},
        {l[0], 0, {l[0], l[1], l[2], l[3]}},
        {l[1], 99, {l[0], l[2], l[3], l[1]}},
        {nullptr, 0, {l[0], l[2], l[3], l[1]}},
    };
    for (const Case& c : cases) {
        contents.PlaceLinkAt(c.link, c.position);
        EXPECT_EQ(contents.GetLinks(), c.order) << "position " << c.position;
    }
}

TEST_F(ContentsFixture, InsertOutsideTheListAppends) {
    Place({0, 0, 4, 4});
    auto stray = std::make_unique<PlacedComponent>(&module, RectF(0, 0, 4, 4));
    CInst* raw = stray.get();
    // A list of one has no place 7, so the component goes to the end and its stored index is
    // rewritten to 1.
    stray->SetIndex(7);
    contents.InsertComponent(std::move(stray));
    EXPECT_EQ(contents.GetComponent(1), raw);
    EXPECT_EQ(raw->GetIndex(), 1);
}

// Two modules built alike: a set taken out of one together and out of the other one component
// at a time leaves both alike (order, indices, the link list, every connector's links), the taken
// ones with the same stored indices; put back together or one at a time, both are alike again
// and as at first but for the module's link list (the links put back join its end).
TEST_F(ContentsFixture, ASetTakenOutAndPutBackTogetherEndsAsOneAtATime) {
    constexpr int kCount = 8;
    TestModule twin{&synth};
    struct Built {
        std::vector<CInst*> components;
        // Pointers differ between the two modules, so components and links are compared by the
        // order in which they were built.
        std::unordered_map<const CInst*, int> tag;
        std::unordered_map<const CLink*, int> linkTag;
    };
    const auto build = [&](TestModule& into) {
        Built built;
        for (int i = 0; i < kCount; ++i) {
            built.components.push_back(Place(into.GetContents(), {float(10 * i), 0, 4, 4}));
            built.tag[built.components.back()] = i;
        }
        const auto link = [&](int from, int output, int to, int input) {
            CLink* made = into.AddLink(dynamic_cast<CConnectorOut*>(built.components[std::size_t(from)]->GetOutputForLink(std::int16_t(output))),
                                       dynamic_cast<CConnectorIn*>(built.components[std::size_t(to)]->GetInputForLink(std::int16_t(input))));
            // Since C++17 the right side of an assignment is evaluated first, so the size is taken
            // before the new entry exists and the tags start at 0.
            built.linkTag[made] = int(built.linkTag.size());
        };
        // Thirteen links in all: a chain of seven, three that skip a node, and one each from 7 to
        // 0, 5 to 2 and 1 to 6. Output 0 of nodes 5 and 1 carries two links, so the order within a
        // connector is compared too.
        for (int i = 0; i + 1 < kCount; ++i) link(i, 0, i + 1, 0);
        for (int i = 0; i + 2 < kCount; i += 2) link(i, 1, i + 2, 1);
        link(kCount - 1, 2, 0, 2);
        link(5, 0, 2, 3);
        link(1, 0, 6, 3);
        return built;
    };
    // Without the module's link list when asked: links put back join its end.
    const auto describe = [](TestModule& of, Built& built, bool moduleLinks = true) {
        // Flattens the state into numbers that can be compared across modules: -1 ends the
        // component list, -2 opens a component's connectors and -3 each output. Removed components
        // are described too, through the built list, so they must still be alive.
        std::vector<int> d;
        for (const auto& component : of.GetContents().GetComponents()) {
            d.push_back(built.tag.at(component.get()));
            d.push_back(component->GetIndex());
        }
        d.push_back(-1);
        if (moduleLinks)
            for (const CLink* link : of.GetContents().GetLinks()) d.push_back(built.linkTag.at(link));
        for (CInst* component : built.components) {
            d.push_back(-2);
            for (int i = 0; i < int(component->GetInputCount()); ++i)
                for (const CLink* link : component->GetInputForLink(std::int16_t(i))->GetLinks()) d.push_back(built.linkTag.at(link));
            for (int o = 0; o < int(component->GetOutputCount()); ++o) {
                d.push_back(-3);
                for (const CLink* link : component->GetOutputForLink(std::int16_t(o))->GetLinks()) d.push_back(built.linkTag.at(link));
            }
        }
        return d;
    };
    struct Case {
        const char* name;
        std::vector<int> set;  // tags; kCount names a component of another module
    };
    const Case cases[] = {
        {"an inner run", {2, 3, 4}},
        {"first and last", {0, 7}},
        {"out of order", {5, 1, 6}},
        {"all, last first", {7, 6, 5, 4, 3, 2, 1, 0}},
        {"all in order", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"repeated and absent", {3, 3, kCount, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built one = build(module), together = build(twin);
        const std::vector<int> shape = describe(module, one, false);
        ASSERT_EQ(describe(twin, together), describe(module, one));
        std::vector<std::unique_ptr<CInst>> singly;
        std::vector<CInst*> set;
        for (int tag : c.set) {
            // A tag of kCount picks a component of the other module, which this one does not hold.
            // Like the second removal of a repeated tag it yields null, so {3, 3, 8, 1} gives
            // component, null, null, component.
            CInst* component = tag == kCount ? together.components[0] : one.components[std::size_t(tag)];
            singly.push_back(contents.RemoveComponent(component));
            set.push_back(tag == kCount ? one.components[0] : together.components[std::size_t(tag)]);
        }
        std::vector<std::unique_ptr<CInst>> taken = twin.GetContents().RemoveComponents(set);
        ASSERT_EQ(taken.size(), singly.size());
        for (std::size_t i = 0; i < taken.size(); ++i) {
            ASSERT_EQ(taken[i] == nullptr, singly[i] == nullptr) << "entry " << i;
            if (taken[i]) {
                // For {2, 3, 4} each single removal finds its component at place 2, since the ones
                // before it are gone. All three keep index 2, and the joint removal has to arrive
                // at the same values, not at 2, 3, 4.
                EXPECT_EQ(taken[i]->GetIndex(), singly[i]->GetIndex()) << "entry " << i;
            }
        }
        EXPECT_EQ(describe(twin, together), describe(module, one));

        // Last out goes in first, because each stored index fits the list as it was at that
        // removal: 4, 3 and 2 put at place 2 in turn give 2, 3, 4 again. Null entries pass through
        // here too, so the insertion has to accept them.
        for (auto it = singly.rbegin(); it != singly.rend(); ++it) contents.InsertComponent(std::move(*it));
        std::reverse(taken.begin(), taken.end());
        twin.GetContents().InsertComponents(std::move(taken));
        EXPECT_EQ(describe(twin, together), describe(module, one));
        EXPECT_EQ(describe(twin, together, false), describe(module, one, false));
        EXPECT_EQ(describe(module, one, false), shape);
        contents.DeleteAll();
        twin.GetContents().DeleteAll();
    }
}

// Stored indices past the end or negative append, each in its turn: two listed components, then
// a set put back one at a time into one module and together into the other.
TEST_F(ContentsFixture, ASetPutBackTogetherGoesWhereEachWouldAlone) {
    // Traced for {7, 0, 7} with listed components L and M: the first entry finds no place 7 and
    // appends, the second goes to the front, the third appends again. The order is second, L, M,
    // first, third, noted below as 1, -1, -1, 0, 2.
    const std::vector<std::vector<int>> tables{{7, 0, 7}, {1, 1, 1}, {-1, 0, 2}, {3, 2, 1, 0}, {0, 5, 1, 9}};
    for (const std::vector<int>& indices : tables) {
        TestModule twin{&synth};
        std::vector<std::vector<int>> results;  // per list entry: its place in the set, -1 for the listed ones
        for (TestModule* into : {&module, &twin}) {
            Place(into->GetContents(), {0, 0, 4, 4});
            Place(into->GetContents(), {10, 0, 4, 4});
            std::vector<std::unique_ptr<CInst>> set;
            std::vector<CInst*> made;
            for (int index : indices) {
                set.push_back(std::make_unique<PlacedComponent>(into, RectF(0, 0, 4, 4)));
                set.back()->SetIndex(std::int16_t(index));
                // Noted before the insertion takes ownership, so that each component can be traced
                // back to its place in the set.
                made.push_back(set.back().get());
            }
            if (into == &module) {
                for (auto& component : set) contents.InsertComponent(std::move(component));
            } else {
                twin.GetContents().InsertComponents(std::move(set));
            }
            std::vector<int> places;
            for (const auto& component : into->GetContents().GetComponents()) {
                // The entry for this component is added below, so the size is still its position;
                // after the insertions index and position have to agree.
                EXPECT_EQ(component->GetIndex(), int(places.size()));
                const auto at = std::find(made.begin(), made.end(), component.get());
                places.push_back(at == made.end() ? -1 : int(at - made.begin()));
            }
            results.push_back(places);
        }
        EXPECT_EQ(results[0], results[1]) << "indices " << ::testing::PrintToString(indices);
        contents.DeleteAll();
        twin.GetContents().DeleteAll();
    }
}

TEST_F(ContentsFixture, DeleteAllHandsRubyCodeToItsCleanupAndFreesTheRest) {
    bool firstDeleted = false, lastDeleted = false;
    PlacedComponent* first = Place({0, 0, 4, 4});
    PlacedComponent* ruby = Place({10, 0, 4, 4}, 1110);
    PlacedComponent* last = Place({20, 0, 4, 4});
    first->deleted = &firstDeleted;
    last->deleted = &lastDeleted;
    Connect(first, last);

    // Has to exist before DeleteAll, which hands it the component of type 1110 instead of
    // destroying it. The list then owns that object, so the pointer compared at the end is still
    // valid.
    RecordingRubyCleanup cleanup;
    contents.DeleteAll();
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(lastDeleted);
    EXPECT_EQ(contents.GetComponentCount(), 0);
    EXPECT_EQ(contents.GetLinkCount(), 0);
    ASSERT_EQ(cleanup.taken.size(), 1u);
    EXPECT_EQ(cleanup.taken[0].get(), ruby);
}

TEST_F(ContentsFixture, FindByTypeSearchesModulesThatDoNotMatch) {
    CInst* top = Place({0, 0, 4, 4});
    TestModule* outer = AddModule(contents);
    CInst* inOuter = Place(outer->GetContents(), {0, 0, 4, 4});
    TestModule* inner = AddModule(outer->GetContents());
    CInst* inInner = Place(inner->GetContents(), {0, 0, 4, 4});
    CInst* noSymbol = Place({0, 0, 4, 4}, 14);

    std::vector<CInst*> found;
    contents.FindComponentsByType(found, kNodeType);
    // Neither module matches type 16, so both are entered, and the nested hits follow the top one
    // in order of depth.
    EXPECT_EQ(found, (std::vector<CInst*>{top, inOuter, inInner}));

    // The outer module matches, so the module inside it is not reached.
    found.clear();
    contents.FindComponentsByType(found, 1);
    EXPECT_EQ(found, (std::vector<CInst*>{outer}));

    found.clear();
    contents.FindComponentsByType(found, 0);
    EXPECT_EQ(found, (std::vector<CInst*>{noSymbol}));
}

TEST_F(ContentsFixture, ExtentIsTheFarthestBodyEdgeFromTheOrigin) {
    EXPECT_EQ(contents.GetExtent().Width, 0);
    // The right and bottom edges lie at -15, but the extent is measured from the origin and stays
    // 0 instead of going negative.
    Place({-20, -20, 5, 5});
    EXPECT_EQ(contents.GetExtent().Width, 0);
    EXPECT_EQ(contents.GetExtent().Height, 0);
    Place({2, 3, 6, 4});
    // The edges of the two visible bodies are 2 + 6 = 8 and 10 + 4 = 14 across, 3 + 4 = 7 and 1 +
    // 20 = 21 down; the larger of each pair counts.
    Place({10, 1, 4, 20});
    EXPECT_EQ(contents.GetExtent().Width, 14);
    EXPECT_EQ(contents.GetExtent().Height, 21);
}

TEST_F(ContentsFixture, TabOrderRunsDownEachColumnFromTheLeft) {
    // Added out of order: right bottom, left bottom, right top, left top.
    CInst* rightBottom = Place({20, 10, 6, 4});
    CInst* leftBottom = Place({0, 10, 6, 4});
    CInst* rightTop = Place({20, 0, 6, 4});
    CInst* leftTop = Place({0, 0, 6, 4});
    std::vector<CInst*> order;
    // The bodies span x 0 to 6 and x 20 to 26, which do not overlap and so form two columns; y
    // decides inside each.
    contents.BuildTabOrder(order, false);
    EXPECT_EQ(order, (std::vector<CInst*>{leftTop, leftBottom, rightTop, rightBottom}));

    // Null asks for the first component, and the order wraps round at both ends.
    EXPECT_EQ(contents.NextInTabOrder(nullptr, false), leftTop);
    EXPECT_EQ(contents.NextInTabOrder(leftBottom, false), rightTop);
    EXPECT_EQ(contents.NextInTabOrder(rightBottom, false), leftTop);
    EXPECT_EQ(contents.PrevInTabOrder(leftTop, false), rightBottom);
    EXPECT_EQ(contents.PrevInTabOrder(rightTop, false), leftBottom);

    // Only focusable components take part; one outside the order has no neighbour.
    static_cast<PlacedComponent*>(leftBottom)->focusable = false;
    EXPECT_EQ(contents.NextInTabOrder(leftTop, true), rightTop);
    EXPECT_EQ(contents.NextInTabOrder(leftBottom, true), nullptr);
    EXPECT_EQ(contents.PrevInTabOrder(leftBottom, true), nullptr);
}

TEST_F(ContentsFixture, TabOrderColumnsNeedMoreThanThreeQuartersOfTheMeanWidth) {
    struct Case {
        float offset;  // of the upper component, both 8 wide: overlap = 8 - offset
        bool sameColumn;
    };
    // The mean width is 8, so the overlap must exceed 6: offset 2 gives exactly 6 and fails, 1.5
    // gives 6.5 and passes. In separate columns the lower component comes first, since its left
    // edge at 0 is further left.
    const Case cases[] = {{2, false}, {1.5f, true}, {0, true}, {8, false}};
    for (const Case& c : cases) {
        CInst* lower = Place({0, 10, 8, 4});
        CInst* upper = Place({c.offset, 0, 8, 4});
        std::vector<CInst*> order;
        contents.BuildTabOrder(order, false);
        const std::vector<CInst*> expected =
            c.sameColumn ? std::vector<CInst*>{upper, lower} : std::vector<CInst*>{lower, upper};
        EXPECT_EQ(order, expected) << c.offset;
        contents.DeleteAll();
    }
    EXPECT_EQ(contents.NextInTabOrder(nullptr, false), nullptr);
    EXPECT_EQ(contents.PrevInTabOrder(nullptr, false), nullptr);
}

TEST_F(ContentsFixture, NeighboursCloserThanTheProximityNearestFirstThenTopFirst) {
    // Spans x 50 to 56 and y 10 to 14. The neighbours are added in mixed order, so the expected
    // results cannot come from the list order.
    CInst* centre = Place({50, 10, 6, 4});
    // Left: right edges at 44 (two, at y 12 and 8), 36, and exactly 20 away (30); one too low.
    CInst* nearLow = Place({38, 12, 6, 4});
    CInst* farther = Place({30, 10, 6, 4});
    CInst* nearHigh = Place({38, 8, 6, 4});
    // Ends at x 30, and 50 - 30 = 20 is not below the proximity. The next body spans y 30 to 34
    // and shares no height with the centre.
    Place({24, 10, 6, 4});
    Place({40, 30, 6, 4});
    // Right: left edges at 60 (y 13), 56 (touching, y 6 overlapping at 10), exactly 20 away (76).
    CInst* rightFar = Place({60, 13, 6, 4});
    // The bottom edge is 6 + 4 = 10, the centre's top: meeting at an edge is enough to count as
    // side by side.
    CInst* rightNear = Place({56, 6, 6, 4});
    Place({76, 10, 6, 4});

    std::vector<CInst*> left;
    EXPECT_TRUE(contents.FindLeftNeighbours(centre, left, 20));
    // The distances are 6, 6 and 14, and the tie goes to the smaller y, 8 before 12.
    EXPECT_EQ(left, (std::vector<CInst*>{nearHigh, nearLow, farther}));

    std::vector<CInst*> right;
    EXPECT_TRUE(contents.FindRightNeighbours(centre, right, 20));
    EXPECT_EQ(right, (std::vector<CInst*>{rightNear, rightFar}));

    std::vector<CInst*> none;
    // The touching component is at distance 0, which is not less than a proximity of 0.
    EXPECT_FALSE(contents.FindRightNeighbours(centre, none, 0));
}

TEST_F(ContentsFixture, StatisticsCountPanelContentsApart) {
    // Root: two primitives and a module with one primitive; one primitive has a property panel
    // holding a module with a primitive, and a primitive of its own.
    PlacedComponent* a = Place({0, 0, 4, 4});
    PlacedComponent* b = Place({10, 0, 4, 4});
    Connect(a, b);
    TestModule* inner = AddModule(contents);
    Place(inner->GetContents(), {0, 0, 4, 4});

    auto owned = std::make_unique<TestModule>(&synth);
    // Stays valid after the move into b's link below, since moving a unique_ptr passes on
    // ownership and leaves the object where it is.
    TestModule& panel = *owned;
    Place(panel.GetContents(), {0, 0, 4, 4});
    PlacedComponent* p1 = Place(panel.GetContents(), {10, 0, 4, 4});
    PlacedComponent* p2 = Place(panel.GetContents(), {20, 0, 4, 4});
    Connect(p1, p2);
    Place(AddModule(panel.GetContents())->GetContents(), {0, 0, 4, 4});
    b->panel.SetModule(std::move(owned));

    ModuleStatistics statistics;
    contents.CollectStatistics(statistics, true, true, true, true);
    EXPECT_EQ(statistics.primitives, 3);
    EXPECT_EQ(statistics.modules, 1);
    EXPECT_EQ(statistics.links, 1);
    // Three primitives lie directly in the panel and one in its nested module. The panel's own
    // module is not counted, so the modules come to 1.
    EXPECT_EQ(statistics.primitivesInPanels, 4);
    EXPECT_EQ(statistics.modulesInPanels, 1);
    EXPECT_EQ(statistics.linksInPanels, 1);
    EXPECT_EQ(statistics.panelDepth, 0);
    EXPECT_EQ(statistics.syncedModules, 0);

    ModuleStatistics linksOnly;
    // With just the third flag on, links are counted and the rest stays zero. The panel is still
    // entered, as its link is found.
    contents.CollectStatistics(linksOnly, false, false, true, false);
    EXPECT_EQ(linksOnly.primitives + linksOnly.modules + linksOnly.primitivesInPanels, 0);
    EXPECT_EQ(linksOnly.links, 1);
    EXPECT_EQ(linksOnly.linksInPanels, 1);
}

TEST_F(ContentsFixture, PcKeyboardGoesToTheFirstMidiInputSelectorDepthFirst) {
    EXPECT_FALSE(contents.SelectPcKeyboardMidiInput());

    auto addSelector = [](CModuleContents& into) {
        return static_cast<CInstMidiInputSelector*>(
            into.AddComponent(std::make_unique<CInstMidiInputSelector>(144, nullptr, into.GetOwner(), 0, 0)));
    };
    // A module without a selector comes first, so the search has to come back out of it and go on.
    TestModule* empty = AddModule(contents);
    Place(empty->GetContents(), {0, 0, 4, 4});
    TestModule* holder = AddModule(contents);
    CInstMidiInputSelector* inner = addSelector(holder->GetContents());
    CInstMidiInputSelector* outer = addSelector(contents);

    EXPECT_TRUE(contents.SelectPcKeyboardMidiInput());
    // The holder stands before the outer selector in the list, so the selector inside it is
    // reached first, and the search ends there.
    EXPECT_TRUE(inner->IsOptionSelected(0));
    EXPECT_FALSE(outer->IsOptionSelected(0));
    EXPECT_TRUE(synth.Midi().IsPcKeyboardMidiActive());
}

}  // namespace
