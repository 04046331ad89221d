/*
 * Goals are registered with an engine and then listed, counted and reset, and their progress is
 * read from a CInstGoalProgress component. The fixture links that component's outputs to one
 * ScriptedComponent, whose recorded triggers show what was sent, while the values are read back
 * with R2L_GetInt and R2L_GetString. The fixture owns the goals and the engine only points to
 * them, so they must leave the engine before they are freed. The engine has one current progress
 * component, which the later tests follow as components are made, stopped, detached and destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/CInstGoalProgress.h"
#include "core/CSynth.h"
#include "core/SynthTeachingGoals.h"
#include "core/CSynthRuntime.h"
#include "modules/CInstCustom.h"
#include "support/AddedConnectors.h"
#include "support/FakeTeachingGoal.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr ConnectorTypeId kIntType = 3;

using GoalProgress = AddedConnectors<CInstGoalProgress>;

class TeachingGoalsTest : public ::testing::Test {
protected:
    // AddProgress links output i to input i of this sink, so its three inputs are the most outputs
    // a test may ask for.
    TeachingGoalsTest() {
        sink = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        for (int i = 0; i < 3; ++i) sink->AddInput(kIntType);
    }
    // goals is declared after synth and is therefore destroyed first. Without this loop the engine
    // would still hold pointers to freed goals while it is torn down itself.
    ~TeachingGoalsTest() override {
        for (auto& goal : goals) synth.TeachingGoals().RemoveTeachingGoal(goal.get());
    }
    CInstCustom* root() { return synth.GetRootModule(); }
    FakeTeachingGoal* AddGoal(const char* label, bool completed = false, std::int32_t seconds = 0) {
        goals.push_back(std::make_unique<FakeTeachingGoal>());
        FakeTeachingGoal* goal = goals.back().get();
        goal->label = label;
        goal->reached = completed;
        goal->seconds = seconds;
        // Registered last, because adding a goal can send progress at once; label and completion
        // state have to be in place by then.
        synth.TeachingGoals().AddTeachingGoal(goal);
        return goal;
    }
    // With 0 outputs the component is made but not linked. The root module's contents own it, so
    // the returned pointer is only borrowed.
    GoalProgress* AddProgress(int outputs) {
        auto* progress = static_cast<GoalProgress*>(
            root()->GetContents().AddComponent(std::make_unique<GoalProgress>(1072, &synth, root(), 0, 0)));
        for (int i = 0; i < outputs; ++i)
            ConnectComponents(*root(), progress->Out(i), sink->In(i));
        return progress;
    }

    CSynth synth;
    ScriptedComponent* sink = nullptr;
    std::vector<std::unique_ptr<FakeTeachingGoal>> goals;
};

TEST_F(TeachingGoalsTest, GoalListNumbersUnnamedGoalsAndShowsCompletionTimes) {
    AddGoal("");
    AddGoal("Wire the oscillator", true, 3725);
    AddGoal("", true, 59);
    const auto list = synth.TeachingGoals().GetGoalList();
    ASSERT_EQ(list.size(), 3u);
    // The number is the goal's place in the whole list, not a count of unnamed goals, so the third
    // goal is Goal3. 3725 seconds are 1 * 3600 + 2 * 60 + 5, hence 01:02:05 below.
    EXPECT_STREQ(list[0], "Goal1");
    EXPECT_STREQ(list[1], "Wire the oscillator, Completed in 01:02:05");
    EXPECT_STREQ(list[2], "Goal3, Completed in 00:00:59");
    EXPECT_EQ(synth.TeachingGoals().CountCompletedGoals(), 2);
}

TEST_F(TeachingGoalsTest, AGoalRegisteredTwiceIsListedOnce) {
    FakeTeachingGoal* goal = AddGoal("a");
    synth.TeachingGoals().AddTeachingGoal(goal);
    EXPECT_EQ(synth.TeachingGoals().GetTeachingGoals().size(), 1u);
}

TEST_F(TeachingGoalsTest, ProgressIsSentWhenGoalsComeAndGoButNotWhileReading) {
    GoalProgress* progress = AddProgress(2);
    AddGoal("a", true);
    ASSERT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(sink->triggers[0].id, sink->triggers[1].id);
    EXPECT_EQ(progress->R2L_GetInt(0, 0), 1);
    EXPECT_EQ(progress->R2L_GetInt(0, 1), 1);
    EXPECT_EQ(progress->R2L_GetInt(0, 2), 0);
    // The goal added while this flag is set sends nothing, yet it is registered: the explicit
    // refresh below reports 2 goals.
    synth.GetRuntime().m_reading = true;
    AddGoal("b");
    synth.GetRuntime().m_reading = false;
    EXPECT_EQ(sink->triggers.size(), 2u);
    synth.TeachingGoals().RefreshGoalProgress();
    EXPECT_EQ(sink->triggers.size(), 4u) << "two outputs: outputs 0 and 1 only";
    EXPECT_EQ(progress->R2L_GetInt(0, 0), 2);
}

TEST_F(TeachingGoalsTest, ATriggerResetsEveryGoal) {
    GoalProgress* progress = AddProgress(3);
    AddGoal("a", true, 10);
    AddGoal("b", true, 20);
    // Adding the two goals already sent triggers. Clearing them leaves those of the reset: three,
    // one for each linked output, and not a round for each goal.
    sink->triggers.clear();
    progress->L2R_TriggerId(1, 0);
    EXPECT_EQ(synth.TeachingGoals().CountCompletedGoals(), 0);
    EXPECT_EQ(progress->R2L_GetInt(0, 1), 0);
    EXPECT_EQ(progress->R2L_GetInt(0, 0), 2);
    EXPECT_EQ(sink->triggers.size(), 3u);
    EXPECT_STREQ(progress->R2L_GetString(0, 2), "a\r\nb");
}

TEST_F(TeachingGoalsTest, ASecondProgressComponentReplacesTheFirst) {
    GoalProgress* first = AddProgress(0);
    GoalProgress* second = AddProgress(0);
    EXPECT_EQ(synth.TeachingGoals().GetGoalProgress(), second);
    // first is no longer the current component, so stopping it must not clear the entry that
    // second now holds.
    first->Stop();
    EXPECT_EQ(synth.TeachingGoals().GetGoalProgress(), second);
    second->DetachLinks();
    EXPECT_EQ(synth.TeachingGoals().GetGoalProgress(), nullptr);
    second->ReattachLinks();
    EXPECT_EQ(synth.TeachingGoals().GetGoalProgress(), second);
}

// This component lives on the stack and was never added to a module, so its own destructor has to
// take it off the engine.
TEST_F(TeachingGoalsTest, ADestroyedProgressComponentLeavesTheEngine) {
    { CInstGoalProgress scratch(1072, &synth, root(), 0, 0); }
    EXPECT_EQ(synth.TeachingGoals().GetGoalProgress(), nullptr);
    AddGoal("a");  // would reach the destroyed component
}

// With a null engine and module, Reset and Refresh must do nothing, and the outputs answer with an
// empty text and 0.
TEST(GoalProgressWithoutEngine, AnswersEmpty) {
    CInstGoalProgress loose(1072, nullptr, nullptr, 0, 0);
    loose.Reset();
    loose.Refresh();
    EXPECT_TRUE(loose.R2L_GetString(0, 2).IsEmpty());
    EXPECT_EQ(loose.R2L_GetInt(0, 0), 0);
}

}  // namespace
