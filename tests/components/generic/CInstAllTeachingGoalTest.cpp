/*
 * Follows a teaching goal from creation to saving. A goal enters the synth's list when it is made,
 * and its first trigger marks it as reached and stores the seconds since the runtime's start time;
 * later triggers leave that time alone. A new label or a change of type clears it again. Links
 * count as well, since making or removing one can trigger the input. The record tests cover the
 * stored state, and the last test covers leaving and rejoining the list.
 */
#include "components/generic/CInstAllTeachingGoal.h"

#include <gtest/gtest.h>

#include <ctime>

#include "core/CSynthRuntime.h"
#include "core/SynthTeachingGoals.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The common component record: position (2, 3) and the label.
ArchiveBytes GoalRecord(const char* label) {
    // Writes the id, the two coordinates, a one-byte length and the characters without a
    // terminating zero. The single length byte limits this helper to short labels.
    ArchiveBytes bytes;
    bytes.U16(1071).U16(2).U16(3).U8(static_cast<std::uint8_t>(std::strlen(label)));
    for (const char* c = label; *c; ++c) bytes.U8(static_cast<std::uint8_t>(*c));
    return bytes;
}

class TeachingGoal : public GenericComponentTest {
protected:
    std::size_t ListSize() { return synth.TeachingGoals().GetTeachingGoals().size(); }
    // Moves the start time back instead of waiting, so a goal reached now gets about this many
    // seconds.
    void StartedSecondsAgo(std::int64_t seconds) { synth.GetRuntime().m_startTime = std::time(nullptr) - seconds; }
    // Reads the component and hands its ownership to the root's contents; the returned pointer
    // only borrows it.
    CInstAllTeachingGoal* Load(const Bytes& bytes, std::int16_t version) {
        std::unique_ptr<CInst> loaded;
        LoadFromBytes(bytes, [&](CArchive& ar) { loaded = LoadComponent(ar, static_cast<std::uint16_t>(version), &synth, root()); });
        return static_cast<CInstAllTeachingGoal*>(root()->GetContents().AddComponent(std::move(loaded)));
    }
};

TEST_F(TeachingGoal, TheFirstTriggerReachesItAndKeepsItsTime) {
    auto* goal = Make<CInstAllTeachingGoal>(1071);
    EXPECT_EQ(ListSize(), 1u);
    EXPECT_EQ(Types(*goal), (std::vector<ConnectorTypeId>{kTrigger}));
    StartedSecondsAgo(100);
    goal->L2R_TriggerId(goal->NextTriggerId(), 0);
    ASSERT_TRUE(goal->IsGoalReached());
    const std::int32_t first = goal->GetGoalSeconds();
    EXPECT_GE(first, 100);
    // The upper bound leaves two seconds for the clock to advance between setting the start time
    // and the trigger.
    EXPECT_LE(first, 102);
    // A second completion would now store about 500 seconds, so an unchanged time shows that the
    // first one is kept.
    StartedSecondsAgo(500);
    goal->L2R_TriggerId(goal->NextTriggerId(), 0);
    EXPECT_EQ(goal->GetGoalSeconds(), first);
    EXPECT_EQ(synth.TeachingGoals().CountCompletedGoals(), 1);

    // A new label makes it a new goal, so both the reached state and the time are cleared.
    goal->SetLabel("Wire it");
    EXPECT_FALSE(goal->IsGoalReached());
    EXPECT_EQ(goal->GetGoalSeconds(), 0);
    EXPECT_STREQ(goal->GetLabel(), "Wire it");
}

TEST_F(TeachingGoal, ALinkChangeOnAnUnfixedInputLeavesItUnreached) {
    auto* goal = Make<CInstAllTeachingGoal>(1071);
    Source(*goal, 0, kFloat);
    EXPECT_EQ(Types(*goal), (std::vector<ConnectorTypeId>{kFloat}));
    EXPECT_FALSE(goal->IsGoalReached()) << "the link's trigger reached it, the new type cleared it";
    // Without a link the input returns to the type Trigger, and the goal stays unreached.
    Unlink(lastLink);
    EXPECT_FALSE(goal->IsGoalReached());
    EXPECT_EQ(Types(*goal), (std::vector<ConnectorTypeId>{kTrigger}));
}

TEST_F(TeachingGoal, OnAFixedInputALinkReachesItWhileLinksRemain) {
    auto* goal = Make<CInstAllTeachingGoal>(1071);
    // Fixing the type first means that the links below change no type, so nothing clears the goal
    // after the link's trigger has reached it.
    goal->SetInputType(0, kInt);
    Source(*goal, 0, kInt);
    EXPECT_TRUE(goal->IsGoalReached());
    CLink* first = lastLink;
    Source(*goal, 0, kInt);
    // Clears the state so that only the unlinking below can reach the goal again. It does so while
    // the second link remains, but not when the last one goes.
    synth.TeachingGoals().ResetGoalCompletion();
    Unlink(first);
    EXPECT_TRUE(goal->IsGoalReached()) << "a link remains";
    synth.TeachingGoals().ResetGoalCompletion();
    Unlink(lastLink);
    EXPECT_FALSE(goal->IsGoalReached());
    EXPECT_EQ(Types(*goal), (std::vector<ConnectorTypeId>{kInt}));
    // A fixed type cannot be freed: the table has no Template row.
    goal->SetInputType(0, kTemplate);
    EXPECT_EQ(goal->GetLockedInputs(), (std::vector<int>{0}));
}

TEST_F(TeachingGoal, AReachedGoalSavesAndLoadsWithItsCompletionTime) {
    // One input type, no outputs, two empty lists, then the reached flag and the seconds. The time
    // 3725 is 3600 + 2 * 60 + 5, which the list shows as 01:02:05.
    const Bytes record =
        GoalRecord("Patch").I32(1).I32(kTrigger).I32(0).I32(0).I32(0).U8(1).I32(3725).Get();
    CInstAllTeachingGoal* goal = Load(record, 160);
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->IsGoalReached());
    const std::vector<CString> list = synth.TeachingGoals().GetGoalList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0], "Patch, Completed in 01:02:05");
    // Saving must give back the same bytes, so the completion time is neither recomputed nor lost.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { goal->Save(ar); }), record);
}

TEST_F(TeachingGoal, ARecordOlderThan152HoldsNoTypeRecord) {
    // The flag and the seconds follow the label directly, and the input takes its default type
    // Trigger.
    CInstAllTeachingGoal* goal = Load(GoalRecord("").U8(1).I32(59).Get(), 151);
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->IsGoalReached());
    EXPECT_EQ(goal->GetGoalSeconds(), 59);
    EXPECT_EQ(Types(*goal), (std::vector<ConnectorTypeId>{kTrigger}));
}

TEST_F(TeachingGoal, ATruncatedRecordRaisesTheArchiveErrorAndJoinsNoList) {
    // Ends after the reached flag, where the four bytes of the seconds should follow. The load
    // must throw and leave no half-read goal in the list.
    const Bytes cut = GoalRecord("x").I32(1).I32(kTrigger).I32(0).I32(0).I32(0).U8(1).Get();
    std::unique_ptr<CInst> loaded;
    EXPECT_THROW(LoadFromBytes(cut, [&](CArchive& ar) { loaded = LoadComponent(ar, 160, &synth, root()); }),
                 CArchiveException);
    EXPECT_EQ(ListSize(), 0u);
}

TEST_F(TeachingGoal, StopStartDeleteAndUndoLeaveAndRejoinTheListOnce) {
    auto* goal = Make<CInstAllTeachingGoal>(1071);
    // The goal is in the list when the steps begin. Repeated steps check that leaving twice does
    // no harm and that joining twice adds no second entry; the number is the list size expected
    // after each step.
    const std::pair<void (CInst::*)(), std::size_t> steps[] = {
        {&CInst::Stop, 0}, {&CInst::Stop, 0}, {&CInst::Start, 1}, {&CInst::Start, 1},
        {&CInst::DetachLinks, 0}, {&CInst::ReattachLinks, 1}, {&CInst::ReattachLinks, 1},
    };
    for (const auto& [step, size] : steps) {
        (goal->*step)();
        EXPECT_EQ(ListSize(), size);
    }
}

}  // namespace
