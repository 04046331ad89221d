/*
 * Pulls values through one input connector and checks how it merges what its links deliver, how it
 * keeps its link list numbered, and what it passes on to its owner. A pull runs from the input
 * over its links to scripted sources, whose answers the test sets beforehand; pushes and link
 * changes run towards the target component, which records them. Link order ties these together: it
 * decides which source is asked first and how texts are joined, and the links store their own
 * place in it. Two tests work without the fixture, to cover a missing engine and a missing owner.
 */
#include "core/CConnectorIn.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstModuleGui.h"
#include "modules/CSchematicControlArea.h"
#include "support/ScriptedComponent.h"

namespace {

// One target component with one input; sources are added one link each, in link order.
struct InputMerge : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    ScriptedComponent target{&synth, &module};
    // Declared last and so destroyed first, while the target, module and synth the sources were
    // built with still exist. Holding them by pointer keeps the references from AddSource valid
    // when the vector grows.
    std::vector<std::unique_ptr<ScriptedComponent>> sources;

    void SetUp() override { target.AddInput(2); }

    CConnectorIn& input() { return target.In(0); }

    // The new link goes to the end of the input's list. A test can set the source's answer after
    // this call, because the value is not read until the input is pulled.
    ScriptedComponent& AddSource(ConnectorTypeId type) {
        sources.push_back(std::make_unique<ScriptedComponent>(&synth, &module));
        ScriptedComponent& source = *sources.back();
        source.AddOutput(type);
        ConnectComponents(module, source.Out(0), input());
        return source;
    }

    std::vector<CLink*> Links() { return input().GetLinks().ToVector(); }
    std::vector<int> TargetPositions() {
        std::vector<int> positions;
        for (CLink* link : input().GetLinks()) positions.push_back(link->GetTargetPosition());
        return positions;
    }
};

// --- Merge rules

TEST_F(InputMerge, IntegersSumAndWrapAtThirtyTwoBits) {
    // INT32_MAX + 1 has to come out as INT32_MIN. A plain signed addition would be undefined
    // behaviour in C++, so the merge cannot rely on one.
    AddSource(3).intValue = INT32_MAX;
    AddSource(3).intValue = 1;
    EXPECT_EQ(input().R2L_GetInt(1), INT32_MIN);
}

TEST_F(InputMerge, BooleanStopsAtTheFirstTrueLink) {
    ScriptedComponent& first = AddSource(15);
    ScriptedComponent& second = AddSource(15);
    ScriptedComponent& third = AddSource(15);
    first.boolValue = true;
    EXPECT_TRUE(input().R2L_GetBoolean(1));
    EXPECT_EQ(first.pulls, 1);
    EXPECT_EQ(second.pulls, 0);
    EXPECT_EQ(third.pulls, 0);

    // Now the merge has to walk past two false links to reach the third. The second source's count
    // goes from 0 to 1 because it is asked on the way.
    first.boolValue = false;
    third.boolValue = true;
    EXPECT_TRUE(input().R2L_GetBoolean(2));
    EXPECT_EQ(second.pulls, 1);
}

TEST_F(InputMerge, FloatsSumAndTextsJoinInLinkOrder) {
    ScriptedComponent& a = AddSource(2);
    ScriptedComponent& b = AddSource(2);
    a.floatValue = 1.5f;
    b.floatValue = 2.25f;
    // These two texts must not appear in the joined result: the outputs are of type 2, so a text
    // pull gets 1.5 and 2.25 written out instead.
    a.stringValue = "left";
    b.stringValue = "right";
    EXPECT_FLOAT_EQ(input().R2L_GetFloat(1), 3.75f);
    // Float outputs give their value as text.
    ScriptedComponent& c = AddSource(1);
    c.stringValue = "!";
    EXPECT_EQ(CString(input().R2L_GetString(2)), CString("1.52.25!"));
    // Moves the last link, the "!" source, to the front; the next text pull follows the new order.
    ASSERT_TRUE(input().MoveLink(-1, 0));
    EXPECT_EQ(CString(input().R2L_GetString(3)), CString("!1.52.25"));
}

TEST_F(InputMerge, WithoutLinksEveryPullAnswersNeutral) {
    // Numbers answer zero and text an empty string, but arrays, colours and fonts answer null, so
    // a caller has to test those before reading them.
    EXPECT_EQ(input().R2L_GetInt(1), 0);
    EXPECT_EQ(input().R2L_GetFloat(1), 0.0f);
    EXPECT_FALSE(input().R2L_GetBoolean(1));
    EXPECT_TRUE(input().R2L_GetString(1).IsEmpty());
    EXPECT_EQ(input().R2L_GetIntArray(1), nullptr);
    EXPECT_EQ(input().R2L_GetFloatArray(1), nullptr);
    EXPECT_EQ(input().R2L_GetStringArray(1), nullptr);
    EXPECT_EQ(input().R2L_GetColor(1), nullptr);
    EXPECT_EQ(input().R2L_GetFont(1, 1.0f), nullptr);
    EXPECT_EQ(input().GetSourceType(), 0);
}

TEST_F(InputMerge, FloatArraysAddElementByElement) {
    std::vector<float> shorter{1, 2}, longer{10, 20, 30};
    AddSource(23).floatArray = &shorter;
    AddSource(23).floatArray = &longer;
    const std::vector<float>* merged = input().R2L_GetFloatArray(1);
    ASSERT_NE(merged, nullptr);
    // 1 + 10 and 2 + 20 are summed, and 30 has no partner and is kept: the result is as long as
    // the longest source array.
    EXPECT_EQ(*merged, (std::vector<float>{11, 22, 30}));
    // The sum must go into a vector of the input's own. Adding in place would change a source's
    // data, and the next pull would add to it again.
    EXPECT_NE(merged, &shorter);
    EXPECT_NE(merged, &longer);
    EXPECT_EQ(shorter, (std::vector<float>{1, 2}));
}

TEST_F(InputMerge, IntArraysWrapAndNullArraysAddNothing) {
    std::vector<std::int32_t> a{INT32_MAX, 5}, b{1};
    AddSource(24).intArray = &a;
    AddSource(24);  // answers null
    AddSource(24).intArray = &b;
    const std::vector<std::int32_t>* merged = input().R2L_GetIntArray(1);
    ASSERT_NE(merged, nullptr);
    // INT32_MAX + 1 wraps as it does for single integers, and 5 stays as it is. The null answer in
    // the middle does not end the merge, since the third link's 1 is still added.
    EXPECT_EQ(*merged, (std::vector<std::int32_t>{INT32_MIN, 5}));
}

TEST_F(InputMerge, StringArraysJoinElementByElement) {
    std::vector<CString> ab{"a", "b"}, c{"c"};
    AddSource(33).stringArray = &ab;
    AddSource(33).stringArray = &c;
    const std::vector<CString>* merged = input().R2L_GetStringArray(1);
    ASSERT_NE(merged, nullptr);
    // "a" and "c" join in link order; "b" has no partner and is taken over unchanged.
    EXPECT_EQ(*merged, (std::vector<CString>{"ac", "b"}));
}

TEST_F(InputMerge, OneLinkHandsTheSourcesOwnArrayThrough) {
    std::vector<float> floats{1, 2};
    std::vector<std::int32_t> ints{3};
    std::vector<CString> texts{"x"};
    ScriptedComponent& source = AddSource(23);
    source.floatArray = &floats;
    source.intArray = &ints;
    source.stringArray = &texts;
    // Addresses are compared, not contents: with a single link nothing is copied, so the result is
    // valid only as long as the source's vector is.
    EXPECT_EQ(input().R2L_GetFloatArray(1), &floats);
    EXPECT_EQ(input().R2L_GetIntArray(1), &ints);
    EXPECT_EQ(input().R2L_GetStringArray(1), &texts);
}

TEST_F(InputMerge, MergedArrayIsRebuiltOnEveryPull) {
    std::vector<float> a{1, 2, 3}, b{1};
    AddSource(23).floatArray = &a;
    AddSource(23).floatArray = &b;
    const std::vector<float>* first = input().R2L_GetFloatArray(1);
    EXPECT_EQ(*first, (std::vector<float>{2, 2, 3}));
    // Shrinking the source from three elements to one exposes leftovers: the next merge must give
    // 5 + 1 = 6 alone, without the old 2 and 3 behind it. Since the vector is reused, a result
    // kept from an earlier pull changes with the next one.
    a = {5};
    const std::vector<float>* second = input().R2L_GetFloatArray(2);
    EXPECT_EQ(second, first);  // the input's own array, reused
    EXPECT_EQ(*second, (std::vector<float>{6}));
}

TEST_F(InputMerge, SeveralFloatArraysMergeUnderTheArrayMutex) {
    std::vector<float> a{1}, b{2};
    bool heldDuringPull = false;
    ScriptedComponent& first = AddSource(23);
    first.onGetFloatArray = [&](TriggerId, WORD) {
        // Another thread cannot take the engine's array mutex while the merge runs.
        std::thread probe([&] {
            heldDuringPull = !synth.ArrayMutex().Lock(0);
            // A probe that did get the mutex has to give it back, or it would stay held by a
            // thread that is about to end.
            if (!heldDuringPull) synth.ArrayMutex().Unlock();
        });
        // Joining inside the callback keeps the probe within the pull; if it ran later, the merge
        // could already have released the mutex.
        probe.join();
        return &a;
    };
    AddSource(23).floatArray = &b;
    input().R2L_GetFloatArray(1);
    EXPECT_TRUE(heldDuringPull);

    // A single link is handed through without the lock.
    sources.pop_back();
    // Only the first link is left once the second source is destroyed. Its callback runs again and
    // overwrites the flag, so false is a fresh result and not an old one.
    input().R2L_GetFloatArray(2);
    EXPECT_FALSE(heldDuringPull);
}

TEST_F(InputMerge, ColourComesFromTheFirstLinkOnly) {
    // Both colours are 0, so the value cannot tell the sources apart; the address of the member
    // does.
    struct Coloured : ScriptedComponent {
        using ScriptedComponent::ScriptedComponent;
        Gdiplus::ARGB colour = 0;
        const Gdiplus::ARGB* R2L_GetColor(TriggerId, WORD) override { return &colour; }
    };
    auto first = std::make_unique<Coloured>(&synth, &module);
    auto second = std::make_unique<Coloured>(&synth, &module);
    first->AddOutput(13);
    second->AddOutput(13);
    ConnectComponents(module, first->Out(0), input());
    ConnectComponents(module, second->Out(0), input());
    EXPECT_EQ(input().R2L_GetColor(1), &first->colour);
}

TEST_F(InputMerge, WindowAreaOfTheMouseTargetWins) {
    struct Viewing : ScriptedComponent {
        using ScriptedComponent::ScriptedComponent;
        CSchematicControlArea area;
        bool answers = true;
        CSchematicControlArea* R2L_GetWndArea(TriggerId, Gdiplus::RectF*, float, WORD) override {
            return answers ? &area : nullptr;
        }
    };
    std::vector<std::unique_ptr<Viewing>> views;
    // The GUIs only name the areas; without a parent they register nowhere.
    std::vector<std::unique_ptr<CInstModuleGui>> guis;
    for (int i = 0; i < 3; ++i) {
        guis.push_back(std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, &synth, nullptr, 0, 0));
        views.push_back(std::make_unique<Viewing>(&synth, &module));
        views.back()->area = CSchematicControlArea(guis.back().get());
        views.back()->AddOutput(7);
        ConnectComponents(module, views.back()->Out(0), input());
    }
    // No mouse target is set yet, so link order decides. The first view answers null and is passed
    // over, which leaves the second.
    views[0]->answers = false;
    EXPECT_EQ(input().R2L_GetWndArea(1, nullptr, 1.0f), &views[1]->area);
    // The third view's GUI becomes the mouse target, and its area now wins although the second
    // view answers too and comes earlier in the list.
    synth.Window().SetMouseTarget(guis[2].get());
    EXPECT_EQ(input().R2L_GetWndArea(2, nullptr, 1.0f), &views[2]->area);
}

// --- Link list

TEST_F(InputMerge, MoveLastLinkToTheFrontRenumbers) {
    AddSource(2);
    AddSource(2);
    AddSource(2);
    const std::vector<CLink*> before = Links();
    ASSERT_TRUE(input().MoveLink(-1, 0));
    EXPECT_EQ(Links(), (std::vector<CLink*>{before[2], before[0], before[1]}));
    EXPECT_EQ(TargetPositions(), (std::vector<int>{0, 1, 2}));
    // -1 stands for the last place as a destination too, so this undoes the first move.
    ASSERT_TRUE(input().MoveLink(0, -1));
    EXPECT_EQ(Links(), before);
    // The destination is the index the link has after the move: the first of three ends up at
    // index 2, and the other two close up.
    ASSERT_TRUE(input().MoveLink(0, 2));
    EXPECT_EQ(Links(), (std::vector<CLink*>{before[1], before[2], before[0]}));
    // Moving a link to its own place counts as success, unlike an index out of range.
    EXPECT_TRUE(input().MoveLink(1, 1));
}

TEST_F(InputMerge, MoveLinkOutOfRangeChangesNothing) {
    EXPECT_FALSE(input().MoveLink(-1, 0));  // no links
    AddSource(2);
    AddSource(2);
    AddSource(2);
    const std::vector<CLink*> before = Links();
    // With three links the valid indices are 0 to 2, plus -1 for the last, so 3 and -2 are the
    // nearest bad values on either side. The pair 7, 7 shows that equal indices are still range
    // checked.
    const int cases[][2] = {{3, 0}, {-2, 0}, {0, 3}, {0, -2}, {7, 7}};
    for (const auto& c : cases) {
        EXPECT_FALSE(input().MoveLink(c[0], c[1])) << c[0] << " -> " << c[1];
        EXPECT_EQ(Links(), before);
        EXPECT_EQ(TargetPositions(), (std::vector<int>{0, 1, 2}));
    }
}

TEST_F(InputMerge, RemoveLinkRenumbersTheRest) {
    for (int i = 0; i < 4; ++i) AddSource(2);
    CLink* second = Links()[1];
    input().RemoveLink(second);
    EXPECT_EQ(TargetPositions(), (std::vector<int>{0, 1, 2}));
    input().RemoveLink(second);  // not listed any more: nothing removed
    EXPECT_EQ(Links().size(), 3u);
    // RemoveLink takes a link off the list but does not destroy it. That is why the second call
    // could still be given this pointer, and why the test has to end the link itself.
    second->Destroy();
}

TEST_F(InputMerge, SortedAddOrdersByStoredPositionKeepingReadingOrderOfEqualOnes) {
    // As the record reader adds links: positions stored, then sorted.
    ScriptedComponent source(&synth, &module);
    for (int i = 0; i < 4; ++i) source.AddOutput(2);
    const int stored[] = {2, 0, 1, 1};
    std::vector<CLink*> links;
    for (int i = 0; i < 4; ++i) {
        auto* link = new CLink(&module);
        link->SetSource(&source.Out(i));
        link->SetTargetPosition(stored[i]);
        links.push_back(link);
    }
    for (CLink* link : links) input().AddLink(link, false, true);
    // Stored positions 2, 0, 1, 1 sort to 0, 1, 1, 2. The two links with position 1 keep the order
    // in which they were added, so links[2] stays ahead of links[3].
    EXPECT_EQ(Links(), (std::vector<CLink*>{links[1], links[2], links[3], links[0]}));
    // The list owns no link here; hand them back before the fixture goes.
    for (CLink* link : links) input().RemoveLink(link);
    for (CLink* link : links) link->Destroy();
}

TEST_F(InputMerge, UnsortedAddWithoutRenumberTakesTheNextPosition) {
    ScriptedComponent source(&synth, &module);
    source.AddOutput(2);
    auto* link = new CLink(&module);
    link->SetSource(&source.Out(0));
    // 9 is a value that must not survive: one link is already listed, so the new one gets position
    // 1, and AddLink returns the same number.
    link->SetTargetPosition(9);
    AddSource(2);
    EXPECT_EQ(input().AddLink(link, false, false), 1);
    EXPECT_EQ(link->GetTargetPosition(), 1);
    input().RemoveLink(link);
    link->Destroy();
}

TEST_F(InputMerge, InsertAtStoredPositionAppendsBeyondTheEndAndNeverListsTwice) {
    for (int i = 0; i < 3; ++i) AddSource(2);
    const std::vector<CLink*> before = Links();
    CLink* middle = before[1];
    input().RemoveLink(middle);
    // Removal closed the gap, so the remaining links hold 0 and 1. Storing 1 again puts the link
    // back between them, and the old last link moves to 2.
    middle->SetTargetPosition(1);
    input().InsertLinkAtPosition(middle);
    EXPECT_EQ(Links(), before);
    input().InsertLinkAtPosition(before[0]);  // already listed
    EXPECT_EQ(Links(), before);
    input().RemoveLink(middle);
    // Only two links remain, so 40 is past the end: the link is appended and its stored position
    // is corrected to 2.
    middle->SetTargetPosition(40);
    input().InsertLinkAtPosition(middle);
    EXPECT_EQ(Links(), (std::vector<CLink*>{before[0], before[2], middle}));
    EXPECT_EQ(TargetPositions(), (std::vector<int>{0, 1, 2}));
}

TEST_F(InputMerge, PositionsStayExactBeyondOneByte) {
    // 300 links go past 255, the highest number a byte can hold; kept in one byte, position 280
    // would turn into 24.
    for (int i = 0; i < 300; ++i) AddSource(3).intValue = 1;
    CLink* late = Links()[280];
    // Destroying a listed link also takes it off the input. The links behind index 10 move down by
    // one, so the one at 280 is now at 279.
    Links()[10]->Destroy();
    std::vector<int> expected(299);
    for (int i = 0; i < 299; ++i) expected[i] = i;
    EXPECT_EQ(TargetPositions(), expected);
    EXPECT_EQ(late->GetTargetPosition(), 279);
    ASSERT_TRUE(input().MoveLink(279, 0));
    EXPECT_EQ(Links()[0], late);
    // Each remaining source adds 1, so the sum also counts the links that are really pulled.
    EXPECT_EQ(input().R2L_GetInt(1), 299);
}

// --- Link changes

TEST_F(InputMerge, LinkChangeRetriggersAValueInputAndRelinks) {
    AddSource(2);
    input().NotifyLinksChanged();
    ASSERT_EQ(target.triggers.size(), 1u);
    EXPECT_EQ(target.triggers[0].index, 0);
    EXPECT_EQ(target.inputLinkChanges, (std::vector<WORD>{0}));
    ASSERT_EQ(target.reLinks.size(), 1u);
    // The relink runs under a trigger id of its own, not the one the value trigger used.
    EXPECT_NE(target.reLinks[0].id, target.triggers[0].id);
    EXPECT_EQ(input().GetActivityCount(), 1u);
}

TEST_F(InputMerge, LinkChangeOfAStreamInputOnlyRelinks) {
    input().SetType(39);
    AddSource(39);
    input().NotifyLinksChanged();
    EXPECT_TRUE(target.triggers.empty());
    EXPECT_EQ(target.reLinks.size(), 1u);
}

TEST(CConnectorIn, LinkChangeWithoutEngineDoesNothing) {
    // The component itself exists, but its synth and module are null; the change then reaches none
    // of its three hooks.
    ScriptedComponent loose(nullptr, nullptr);
    loose.AddInput(2);
    loose.In(0).NotifyLinksChanged();
    EXPECT_TRUE(loose.triggers.empty());
    EXPECT_TRUE(loose.inputLinkChanges.empty());
    EXPECT_TRUE(loose.reLinks.empty());
}

// --- Pushes from the links

TEST_F(InputMerge, InputTypeIsItsOwnUnlessEmptyOrTemplate) {
    // The owner's answer is set before the first query, so getting 2 shows that the input's own
    // type goes first. With types 20 and 0 the question goes to the owner, which answers 15.
    target.inputTypeAnswer = 15;
    EXPECT_EQ(input().L2R_GetInputType(1), 2);
    input().SetType(20);
    EXPECT_EQ(input().L2R_GetInputType(1), 15);
    input().SetType(0);
    EXPECT_EQ(input().L2R_GetInputType(1), 15);
}

TEST_F(InputMerge, OperationsReachTheOwnerWithTheIndexInItsPlace) {
    // A second input is needed because index 0 could also come from a value nobody set.
    // L2R_SaveCurrentProg takes no index, so the recorded 1 must have been filled in by the
    // connector.
    target.AddInput(2);
    CConnectorIn& second = target.In(1);
    second.L2R_SaveCurrentProg();
    second.L2R_SetNProgs(1, 12);
    EXPECT_EQ(target.programSaves, (std::vector<WORD>{1}));
    EXPECT_EQ(target.programCounts, (std::vector<std::pair<WORD, BYTE>>{{1, 12}}));
}

// --- Without owner

TEST(CConnectorIn, WithoutOwnerAnswersNeutral) {
    CConnectorIn input(nullptr, 4, 2, 3);
    input.SetType(2);
    EXPECT_EQ(input.NextTriggerId(), 0u);
    EXPECT_EQ(input.GetOwnerIndex(), 0);
    EXPECT_EQ(input.GetPosition().X, 2);
    EXPECT_EQ(input.GetPosition().Y, 3);
    EXPECT_FALSE(input.UsesSoundProcess(nullptr, false));
    EXPECT_EQ(input.L2R_GetInputType(1), 2);
    // Type 0 would normally be put to the owner; without one, the input falls back to its own 0.
    input.SetType(0);
    EXPECT_EQ(input.L2R_GetInputType(1), 0);
    // The trigger has nobody to go to, yet it still counts as activity.
    input.L2R_TriggerId(1);
    EXPECT_EQ(input.GetActivityCount(), 1u);
    EXPECT_EQ(input.L2R_GetRule(1), nullptr);
}

}  // namespace
