/*
 * Exercises the play-state component inside a real engine, with a clock that the tests move by
 * hand. The fixture links outputs 0 and 2 to a scripted sink that records triggers, while output 1
 * is checked through the value events taken from the engine's queue. A test changes the play state
 * through the runtime, then drains the queue or calls Tick itself and compares what came out. The
 * last test builds the component with no engine and no module.
 */
#include "core/CInstIsPlayingBool.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventQueue.h"
#include "modules/CInstCustom.h"
#include "ruby/CTimedEventValue.h"
#include "support/AddedConnectors.h"
#include "support/ScriptedComponent.h"
#include "support/TimerHeldOff.h"

namespace {

constexpr ConnectorTypeId kTriggerType = 9;

// The clock is handed over as a free function, so its time lives outside the fixture; the fixture
// constructor puts it back to 100000 before each test.
DWORD s_now = 0;
DWORD TestClock() { return s_now; }

using PlayingBool = AddedConnectors<CInstIsPlayingBool>;

class IsPlayingTest : public ::testing::Test {
protected:
    IsPlayingTest() {
        s_now = 100000;
        // The sink and its three inputs have to exist before AddPlaying runs, because that method
        // links to inputs 0 and 2 straight away.
        sink = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        for (int i = 0; i < 3; ++i) sink->AddInput(kTriggerType);
        playing = AddPlaying();
    }
    CInstCustom* root() { return synth.GetRootModule(); }
    PlayingBool* AddPlaying() {
        auto* component = static_cast<PlayingBool*>(
            root()->GetContents().AddComponent(std::make_unique<PlayingBool>(475, &synth, root(), 0, 0)));
        component->SetClock(&TestClock);
        ConnectComponents(*root(), component->Out(0), sink->In(0));
        ConnectComponents(*root(), component->Out(2), sink->In(2));
        return component;
    }
    std::vector<std::unique_ptr<CTimedEventBase>> DrainEngineEvents() {
        // Asks for events due by a time far beyond the tests' own until the queue returns null.
        // The caller owns the events and can inspect them without running them.
        std::vector<std::unique_ptr<CTimedEventBase>> events;
        while (auto event = synth.GetTimedEventQueue().PopDue(1e9)) events.push_back(std::move(event));
        return events;
    }
    int TriggersOn(WORD input) {
        int count = 0;
        for (const auto& push : sink->triggers) count += push.index == input;
        return count;
    }

    // Declared before the engine, so it is constructed first and destroyed last, covering the
    // engine's whole lifetime.
    qm::test::TimerHeldOff timerOff;
    CSynth synth;
    ScriptedComponent* sink = nullptr;
    PlayingBool* playing = nullptr;
};

TEST_F(IsPlayingTest, SetPlayStateTwicePostsOneValueEventPerComponent) {
    PlayingBool* second = AddPlaying();
    playing->Start();  // already listed: must not hear the change twice
    synth.GetRuntime().SetPlayState(true);
    synth.GetRuntime().SetPlayState(true);
    const auto events = DrainEngineEvents();
    // Two calls with the same state and two listed components give two events, not four: the
    // second call changes nothing.
    ASSERT_EQ(events.size(), 2u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto* change = dynamic_cast<CTimedEventValue*>(events[i].get());
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->value, RubyFixnum(2));
        EXPECT_FALSE(change->deleteOnRubyThread);
    }
    // The order of the events follows the order in which the components were added.
    EXPECT_EQ(events[0]->output, &playing->Out(1));
    EXPECT_EQ(events[1]->output, &second->Out(1));
    EXPECT_TRUE(playing->IsChanged());
    EXPECT_TRUE(playing->R2L_GetBoolean(0, 1));
    synth.GetRuntime().SetPlayState(false);
    const auto stopped = DrainEngineEvents();
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(dynamic_cast<CTimedEventValue&>(*stopped[0]).value, RubyFixnum(0));
}

TEST_F(IsPlayingTest, AChangeTriggersOutputZeroOnceAtTheNextTick) {
    synth.GetRuntime().SetPlayState(true);
    playing->Tick();
    playing->Tick();
    EXPECT_EQ(TriggersOn(0), 1);
    EXPECT_FALSE(playing->IsChanged());
}

TEST_F(IsPlayingTest, AllSoundOffTriggersOutputTwoOnlyWellAfterAStop) {
    synth.GetRuntime().SetPlayState(true);
    playing->Tick();
    synth.GetRuntime().SetPlayState(false);
    playing->Tick();  // the stop is seen now
    // At 50 after the stop was seen the sound-off stays silent; at 50 + 150 = 200 it triggers. The
    // threshold lies between those two values.
    s_now += 50;
    synth.GetRuntime().FireAllSoundOff();
    EXPECT_EQ(TriggersOn(2), 0);
    s_now += 150;
    synth.GetRuntime().FireAllSoundOff();
    EXPECT_EQ(TriggersOn(2), 1);
}

TEST_F(IsPlayingTest, AStoppedComponentLeavesThePlayStateList) {
    playing->Stop();
    synth.GetRuntime().SetPlayState(true);
    EXPECT_TRUE(DrainEngineEvents().empty());
    playing->Start();
    synth.GetRuntime().SetPlayState(false);
    EXPECT_EQ(DrainEngineEvents().size(), 1u);
    // Detaching has to take the component off the runtime's list and reattaching has to put it
    // back exactly once.
    playing->DetachLinks();
    EXPECT_TRUE(synth.GetRuntime().m_playStateComponents.empty());
    playing->ReattachLinks();
    EXPECT_EQ(synth.GetRuntime().m_playStateComponents.size(), 1u);
}

TEST(IsPlayingWithoutEngine, AnswersFalseAndSendsNothing) {
    CInstIsPlayingBool loose(475, nullptr, nullptr, 0, 0);
    EXPECT_FALSE(loose.R2L_GetBoolean(0, 0));
    loose.MarkChanged();
    loose.Tick();
    loose.OnAllSoundOff();
    // With no engine the tick sends nothing, and the change stays marked instead of being used up.
    EXPECT_TRUE(loose.IsChanged());
}

}  // namespace
