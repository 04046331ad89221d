/*
 * Drives a repeating timer component, a limiter that thins out redraw triggers, and a component
 * that reports whether redraws are suspended. Fixtures build the component inside a test module,
 * hang scripted sources and sinks on its connectors and push inputs with fresh trigger ids; the
 * triggers recorded by the sinks are the main evidence. Time moves only when a test moves it: the
 * timer tests run a held clock, the limiter tests call the central ticker's tick by hand. Both
 * fixtures empty the thread's message queue before and after a test, so a tick left over from one
 * cannot count in another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/io/system/CInstCustomTimer.h"
#include "core/CSynthRuntime.h"
#include "core/ConnectorTypeIds.h"
#include "core/ExternalEventScope.h"
#include "core/IWindowsTicker.h"
#include "core/SynthListenerRegistries.h"
#include "core/WindowsTimers.h"
#include "support/CapturingMessageSink.h"
#include "support/MessagePump.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

// The timer's thread timer runs on the test thread's held clock: ticks fall due exactly as the test
// moves it.
class CustomTimer : public MidiComponentTest {
protected:
    CustomTimer() {
        DiscardPendingMessages();
        timer = Make<CInstCustomTimer>(327);
        interval = Source(*timer, 0, kInt);
        ticks = Sink(*timer, 0, kTrigger);
    }
    ~CustomTimer() override { DiscardPendingMessages(); }

    void Trigger(WORD input) { timer->L2R_TriggerId(synth.NextTriggerId(), input); }
    // The timer reads its interval from the source when input 0 is triggered, so the value has to
    // be in place before the trigger.
    void SetInterval(std::int32_t ms) {
        interval->intValue = ms;
        Trigger(0);
    }
    std::size_t Ticks() const { return ticks->triggers.size(); }

    // As a member it exists before the constructor body makes the timer, and still exists while
    // the destructor body empties the queue.
    HeldTimerClock clock;
    // Owned by the module, not by the fixture; it dangles once a test removes the component.
    CInstCustomTimer* timer;
    ScriptedComponent *interval, *ticks;
};

// Input 1 starts, input 2 stops and input 0 announces a new interval. Starting with interval 0
// runs nothing but leaves the component marked as started, so the later interval of 100 is enough
// to set it ticking.
TEST_F(CustomTimer, StartStopAndNewIntervals) {
    interval->intValue = 0;
    Trigger(1);
    EXPECT_FALSE(timer->IsTicking());
    clock.Run(500);
    EXPECT_EQ(Ticks(), 0u) << "interval 0 runs no timer";

    SetInterval(100);
    EXPECT_TRUE(timer->IsTicking()) << "a new interval while started";
    clock.Run(1000);
    EXPECT_EQ(Ticks(), 10u) << "a tick every 100 ms";
    // Setting 100 again halfway through a period discards the 50 ms already waited: after 99 ms
    // more, 149 ms have passed since the last tick and none has come. The next 1 ms completes the
    // new period.
    clock.Run(50);
    SetInterval(100);
    clock.Run(99);
    EXPECT_EQ(Ticks(), 10u) << "a new interval starts the period again";
    clock.Run(1);
    EXPECT_EQ(Ticks(), 11u);

    Trigger(2);
    EXPECT_FALSE(timer->IsTicking());
    clock.Run(500);
    SetInterval(5);
    EXPECT_FALSE(timer->IsTicking()) << "a new interval while stopped starts nothing";
    clock.Run(500);
    EXPECT_EQ(Ticks(), 11u);
    EXPECT_FALSE(timer->TriggersOnLinkChange(0));
}

// Stop() and Start() are not the same as inputs 2 and 1: after Stop() the timer stays idle until
// an input is triggered. Detaching and reattaching the links, as an undo does, also leaves it
// idle.
TEST_F(CustomTimer, StopHoldsUntilAnInputAndUndoDoesNotRestart) {
    interval->intValue = 10;
    Trigger(1);
    clock.Run(30);
    ASSERT_EQ(Ticks(), 3u);
    timer->Stop();
    timer->Start();
    EXPECT_FALSE(timer->IsTicking()) << "the module's start does not restart it";
    clock.Run(100);
    EXPECT_EQ(Ticks(), 3u);
    Trigger(1);
    clock.Run(10);
    EXPECT_EQ(Ticks(), 4u);

    timer->DetachLinks();
    EXPECT_FALSE(timer->IsTicking());
    EXPECT_TRUE(synth.Listeners().GetAboutToCloseListeners().empty());
    timer->ReattachLinks();
    EXPECT_EQ(synth.Listeners().GetAboutToCloseListeners().size(), 1u);
    const std::size_t relinked = Ticks();  // the sink hears its link come back
    clock.Run(100);
    EXPECT_FALSE(timer->IsTicking()) << "stopped after the undo";
    EXPECT_EQ(Ticks(), relinked);
    // Detaching ended the ticking but kept the started mark, so a new interval is enough here.
    // After a stop through input 2 the same call starts nothing.
    SetInterval(10);
    clock.Run(10);
    EXPECT_EQ(Ticks(), relinked + 1) << "input 0 starts it again: still marked started";
}

TEST_F(CustomTimer, CloseStopsIt) {
    interval->intValue = 10;
    Trigger(1);
    synth.NotifyAboutToClose(100);
    EXPECT_FALSE(timer->IsTicking());
    clock.Run(100);
    EXPECT_EQ(Ticks(), 0u);
}

// No timer has been started, so calling the callback directly stands for a tick that arrives too
// late. The message sink has to exist before the call to catch the box.
TEST_F(CustomTimer, StrayTickIsReportedAndSendsNothing) {
    CapturingMessageSink messages;
    timer->OnTimer(nullptr);
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages.MessageBoxes()[0].text, CString("Error: Timer trigger when inactive"));
    EXPECT_EQ(Ticks(), 0u);
}

TEST_F(CustomTimer, ItsTickPushesUnderTheRedrawMutex) {
    std::vector<bool> held;
    // Sampled inside the push, because the mutex is free again once the tick has returned. Two
    // ticks fall in 20 ms, hence two entries.
    ticks->onTrigger = [&](TriggerId, WORD) { held.push_back(synth.GetRuntime().m_redrawMutex.IsHeldByCurrentThread()); };
    interval->intValue = 10;
    Trigger(1);
    clock.Run(20);
    EXPECT_EQ(held, (std::vector<bool>{true, true}));
    EXPECT_FALSE(synth.GetRuntime().m_redrawMutex.IsHeldByCurrentThread());
}

TEST_F(CustomTimer, DeletedWhileATickIsDueIsNotCalled) {
    interval->intValue = 10;
    Trigger(1);
    // Unlike clock.Run, this moves the clock without dispatching, so the tick is still pending
    // when the component goes.
    AdvanceThreadTimerClock(10);  // due, not yet pumped
    CapturingMessageSink messages;
    const std::size_t listed = CountWindowsTimers();
    // The returned owner is dropped at once, so the component is destroyed in this statement and
    // has to take its timer with it.
    root()->GetContents().RemoveComponent(timer);
    EXPECT_EQ(CountWindowsTimers(), listed - 1);
    clock.Run(30);
    EXPECT_TRUE(messages.MessageBoxes().empty());
}

class RedrawLimiter : public MidiComponentTest {
protected:
    RedrawLimiter() {
        DiscardPendingMessages();
        limiter = Make(478);
        out = Sink(*limiter, 0, kTrigger);
    }
    ~RedrawLimiter() override { DiscardPendingMessages(); }

    // Each trigger has its own id, so a trigger that does not come through was held back by the
    // limiter and not ignored as a repeated id.
    void Burst(int count) {
        for (int i = 0; i < count; ++i) limiter->L2R_TriggerId(synth.NextTriggerId(), 0);
    }
    // The central ticker's tick, as its thread timer gives it.
    static void Tick() { IWindowsTicker<10>::GetCentralTicker().OnTimer(nullptr); }

    CInst* limiter;
    ScriptedComponent* out;
};

// Of 50 triggers the first passes at once and the other 49 merge into one sent at the tick, 2 in
// all. A single trigger leaves nothing to hold, so the count stays at 1.
TEST_F(RedrawLimiter, ABurstBecomesTheFirstAndOneAtTheTick) {
    for (int burst : {50, 1}) {
        out->triggers.clear();
        Burst(burst);
        EXPECT_EQ(out->triggers.size(), 1u) << burst << ": the first passes at once";
        Tick();
        EXPECT_EQ(out->triggers.size(), burst > 1 ? 2u : 1u) << burst;
        Tick();
        EXPECT_EQ(out->triggers.size(), burst > 1 ? 2u : 1u) << burst << ": nothing more";
    }
}

TEST_F(RedrawLimiter, BothForwardsPushUnderTheRedrawMutex) {
    std::vector<bool> held;
    out->onTrigger = [&](TriggerId, WORD) { held.push_back(synth.GetRuntime().m_redrawMutex.IsHeldByCurrentThread()); };
    Burst(3);
    Tick();
    EXPECT_EQ(held, (std::vector<bool>{true, true})) << "at once and at the tick";
}

// Two triggers give one forward and one held. A tick inside the bracket discards the held one, and
// the five sent there pass singly without waiting: 1 + 5 = 6. Nothing is left for the next tick.
TEST_F(RedrawLimiter, InsideAnUpdateBracketEveryTriggerPassesAndAHeldOneIsDropped) {
    Burst(2);
    ASSERT_EQ(out->triggers.size(), 1u);
    synth.BeginUpdate(false, false, false);
    Tick();
    EXPECT_EQ(out->triggers.size(), 1u) << "the held one is dropped";
    Burst(5);
    EXPECT_EQ(out->triggers.size(), 6u);
    Tick();
    EXPECT_EQ(out->triggers.size(), 6u);
    synth.EndUpdate(false, false, false, false);
}

TEST_F(RedrawLimiter, OutsideMidiWaitsForTheTick) {
    {
        // Within this scope even the first trigger is held, and the three merge into one that
        // leaves at the tick after the scope has ended.
        const ExternalEventScope midi(false);
        Burst(3);
    }
    EXPECT_TRUE(out->triggers.empty());
    Tick();
    EXPECT_EQ(out->triggers.size(), 1u);
}

// With null for both pointers there is no engine to reach; the calls only have to return, as no
// sink is attached.
TEST(RedrawLimiterWithoutEngine, PassesNothing) {
    std::unique_ptr<CInst> limiter = CreateComponent(478, nullptr, nullptr, 0, 0);
    ASSERT_NE(limiter, nullptr);
    limiter->L2R_TriggerId(1, 0);
    limiter->DetachLinks();
    limiter->ReattachLinks();
}

// Brackets are counted: after two begins, one end still reads true and the second gives false.
// Without an engine the answer is false.
TEST_F(RedrawLimiter, RedrawsSuspendedReadsTheBracket) {
    CInst* suspended = Make(477);
    EXPECT_FALSE(suspended->R2L_GetBoolean(synth.NextTriggerId(), 0));
    synth.BeginUpdate(false, false, false);
    synth.BeginUpdate(false, false, false);
    EXPECT_TRUE(suspended->R2L_GetBoolean(synth.NextTriggerId(), 0));
    synth.EndUpdate(false, false, false, false);
    EXPECT_TRUE(suspended->R2L_GetBoolean(synth.NextTriggerId(), 0));
    synth.EndUpdate(false, false, false, false);
    EXPECT_FALSE(suspended->R2L_GetBoolean(synth.NextTriggerId(), 0));
    std::unique_ptr<CInst> alone = CreateComponent(477, nullptr, nullptr, 0, 0);
    EXPECT_FALSE(alone->R2L_GetBoolean(1, 0));
    std::unique_ptr<CInst> lowLevel = CreateComponent(405, nullptr, nullptr, 0, 0);
    ASSERT_NE(lowLevel, nullptr);
    EXPECT_EQ(lowLevel->GetInputCount() + lowLevel->GetOutputCount(), 0u);
}

}  // namespace
