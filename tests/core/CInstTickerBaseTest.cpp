/*
 * Runs ticker components against Windows timers and watches their triggers arrive at a scripted
 * sink in the same module. Tickers of one period subscribe to one central ticker, which is reached
 * through a static call and so is shared between engines and between tests; its timer runs while
 * it has subscribers. Ticks come in through the message queue, so a test sees them when it pumps
 * messages. A subscriber left behind by one test would upset the timer checks of the next.
 */
#include "core/CInstTickerBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "catalogue/ComponentCreation.h"
#include "core/CInstTicker10.h"
#include "core/CInstTicker25.h"
#include "core/CInstTicker40.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthWindowLink.h"
#include "core/WindowsTimers.h"
#include "modules/CInstCustom.h"
#include "support/AddedConnectors.h"
#include "support/MessagePump.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr ConnectorTypeId kTriggerType = 9;

using Ticker10 = AddedConnectors<CInstTicker10>;

// An engine with a root module, a trigger sink, and tickers that send to it.
class TickerTest : public ::testing::Test {
protected:
    // Messages are discarded here and again in the destructor, so a tick still queued from one
    // test is not counted in another.
    TickerTest() {
        DiscardPendingMessages();
        // The root module's contents own the sink; the fixture keeps a plain pointer, valid while
        // synth lives.
        sink = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        sink->AddInput(kTriggerType);
    }
    ~TickerTest() override { DiscardPendingMessages(); }

    CInstCustom* root() { return synth.GetRootModule(); }

    // The contents own the new ticker. Nothing ties typeId to Ticker, so the caller must pass a
    // pair that belongs together, such as 460 with CInstTicker10.
    template <typename Ticker>
    Ticker* Add(std::int16_t typeId) {
        auto* ticker = static_cast<Ticker*>(
            root()->GetContents().AddComponent(std::make_unique<Ticker>(typeId, &synth, root(), 5, 5)));
        return ticker;
    }
    Ticker10* AddWired10() {
        Ticker10* ticker = Add<Ticker10>(460);
        ConnectComponents(*root(), ticker->Out(0), sink->In(0));
        return ticker;
    }
    // Counts from the triggers already recorded, so it can be called again after a stop: with 3
    // recorded and a count of 3, it waits for 6.
    bool TicksArrive(std::size_t count = 3) {
        const std::size_t before = sink->triggers.size();
        return PumpMessagesUntil([&] { return sink->triggers.size() >= before + count; });
    }
    bool NoTicksFor(std::chrono::milliseconds time = std::chrono::milliseconds(60)) {
        // Ticks already queued are delivered before the count is taken; otherwise a tick from
        // before a stop would look like a new one.
        PumpPendingMessages();
        const std::size_t before = sink->triggers.size();
        PumpMessagesFor(time);
        return sink->triggers.size() == before;
    }

    CSynth synth;
    ScriptedComponent* sink = nullptr;
};

TEST_F(TickerTest, TwoTickersShareOneTimerThatStopsWithTheLast) {
    auto& central = IWindowsTicker<10>::GetCentralTicker();
    // The central ticker outlives a single test, so a leftover subscriber would make the counts
    // below meaningless.
    ASSERT_FALSE(central.IsRunning());
    const std::size_t timersBefore = CountWindowsTimers();
    {
        // Construction alone subscribes. The tickers are held here rather than in the module, so
        // that reset() destroys them at a chosen moment.
        std::unique_ptr<CInst> first = std::make_unique<CInstTicker10>(460, &synth, root(), 0, 0);
        const UINT_PTR id = central.GetTimerId();
        EXPECT_NE(id, 0u);
        std::unique_ptr<CInst> second = std::make_unique<CInstTicker10>(460, &synth, root(), 0, 0);
        EXPECT_EQ(central.GetTimerId(), id);
        EXPECT_EQ(CountWindowsTimers(), timersBefore + 1);
        first.reset();
        EXPECT_TRUE(central.IsRunning());
        // The same id shows that the timer kept running, rather than being killed and set again
        // for the remaining ticker.
        EXPECT_EQ(central.GetTimerId(), id);
    }
    EXPECT_FALSE(central.IsRunning());
    EXPECT_EQ(CountWindowsTimers(), timersBefore);
}

TEST_F(TickerTest, EachPeriodRunsItsOwnTimer) {
    auto ticker25 = std::make_unique<CInstTicker25>(459, &synth, root(), 0, 0);
    auto ticker40 = std::make_unique<CInstTicker40>(181, &synth, root(), 0, 0);
    auto& central25 = IWindowsTicker<25>::GetCentralTicker();
    auto& central40 = IWindowsTicker<40>::GetCentralTicker();
    ASSERT_TRUE(central25.IsRunning());
    ASSERT_TRUE(central40.IsRunning());
    EXPECT_NE(central25.GetTimerId(), central40.GetTimerId());
    // Each template argument has a central ticker of its own, so the 25 and 40 tickers leave this
    // one idle.
    EXPECT_FALSE(IWindowsTicker<10>::GetCentralTicker().IsRunning());
    ticker25.reset();
    EXPECT_FALSE(central25.IsRunning());
    EXPECT_TRUE(central40.IsRunning());
}

TEST_F(TickerTest, EveryTickSendsAFreshIdOnOutputZero) {
    AddWired10();
    ASSERT_TRUE(TicksArrive(3));
    EXPECT_NE(sink->triggers[0].id, sink->triggers[1].id);
    EXPECT_NE(sink->triggers[1].id, sink->triggers[2].id);
}

// The painting lock is probed from a second thread, while the two mutexes can be asked directly,
// since the sink's callback runs on the thread that holds them.
TEST_F(TickerTest, TicksRunUnderTheSubscribersEngineRedrawLockAndPushUnderItsStateAndAudioMutexes) {
    Ticker10* ticker = AddWired10();
    (void)ticker;
    bool heldDuringTick = false;
    bool pushLocksHeld = false;
    // A recursive mutex held by this thread can be taken again; another thread could not take it.
    sink->onTrigger = [&](TriggerId, WORD) {
        std::thread other([&] {
            if (synth.Window().PaintingLock().Lock(0)) synth.Window().PaintingLock().Unlock();
            else heldDuringTick = true;
        });
        // The ticking thread waits here while holding the lock, so a probe that blocked would
        // never end. The join also makes the write to heldDuringTick visible to this thread.
        other.join();
        pushLocksHeld = synth.StateMutex().IsHeldByCurrentThread() && AudioMutex.IsHeldByCurrentThread();
    };
    ASSERT_TRUE(TicksArrive(1));
    EXPECT_TRUE(heldDuringTick);
    EXPECT_TRUE(pushLocksHeld);
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread()) << "let go of after the tick";
}

TEST_F(TickerTest, StopStartAndDeleteUndo) {
    Ticker10* ticker = AddWired10();
    ASSERT_TRUE(TicksArrive());
    ticker->Stop();
    EXPECT_TRUE(NoTicksFor());
    ticker->Start();
    ticker->Start();
    // Start must not add a ticker that is already subscribed.
    EXPECT_EQ(IWindowsTicker<10>::GetCentralTicker().GetSubscribers().size(), 1u) << "a second start doubles the rate";
    ASSERT_TRUE(TicksArrive());
    ticker->DetachLinks();
    EXPECT_FALSE(IWindowsTicker<10>::GetCentralTicker().IsRunning());
    ticker->ReattachLinks();
    ASSERT_TRUE(TicksArrive());
}

TEST_F(TickerTest, StoppingItsModuleStopsItAndStartingResumes) {
    AddWired10();
    root()->Stop();
    EXPECT_FALSE(IWindowsTicker<10>::GetCentralTicker().IsRunning());
    root()->Start();
    EXPECT_TRUE(TicksArrive());
}

TEST_F(TickerTest, TicksAreIgnoredWhileLoadingOrExporting) {
    AddWired10();
    LoadOrExportInProgress = true;
    const bool silent = NoTicksFor();
    // The flag is global, so it is cleared before the checks. Ticks then return without a Start,
    // which shows that the subscription outlasted the silence.
    LoadOrExportInProgress = false;
    EXPECT_TRUE(silent);
    EXPECT_TRUE(TicksArrive());
}

TEST_F(TickerTest, ClosingOneEngineStopsOnlyItsOwnTickers) {
    AddWired10();
    CSynth other;
    // This ticker is not wired to the sink, so the triggers counted below come from the first
    // engine alone.
    auto otherTicker = std::make_unique<CInstTicker10>(460, &other, other.GetRootModule(), 0, 0);
    other.NotifyAboutToClose(0);
    EXPECT_TRUE(IWindowsTicker<10>::GetCentralTicker().IsRunning());
    EXPECT_TRUE(TicksArrive());
    synth.NotifyAboutToClose(0);
    // otherTicker still exists here, so it is the close notice, not destruction, that ended its
    // subscription.
    EXPECT_FALSE(IWindowsTicker<10>::GetCentralTicker().IsRunning());
    EXPECT_TRUE(NoTicksFor());
}

TEST_F(TickerTest, ATimerNobodyListsIsKilledWhenItFires) {
    int fired = 0;
    // A lambda converts to a timer procedure only without captures, so it reaches the counter
    // through a static pointer.
    static int* s_fired;
    s_fired = &fired;
    const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++*s_fired; });
    // Route the stray timer through the registry's procedure, as a timer it lost track of.
    SetTimer(nullptr, id, 10, &WindowsTimerProc);
    PumpMessagesFor(std::chrono::milliseconds(40));
    EXPECT_EQ(fired, 0);
    // KillTimer fails because the id no longer names a timer: the procedure has already killed it.
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(TickerTest, WithoutAnEngineItNeverSubscribes) {
    CInstTicker10 loose(460, nullptr, nullptr, 0, 0);
    EXPECT_FALSE(IWindowsTicker<10>::GetCentralTicker().IsRunning());
    // Even an explicit Start has no effect without an engine.
    loose.Start();
    EXPECT_FALSE(IWindowsTicker<10>::GetCentralTicker().IsRunning());
}

TEST_F(TickerTest, TickerTypesAreMadeByTheFactoryWithTheirTexts) {
    for (int typeId : {460, 459, 181}) {
        std::unique_ptr<CInst> made = CreateComponent(typeId, &synth, root(), 5, 5);
        ASSERT_NE(made, nullptr) << typeId;
        EXPECT_FALSE(made->GetCaption().IsEmpty()) << typeId;
        EXPECT_FALSE(made->GetDescription().IsEmpty()) << typeId;
    }
}

}  // namespace
