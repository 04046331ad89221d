// The hand-over between posters and the interpreter thread, on a host whose start-up step does not
// start libruby: the same protocol, runnable under ThreadSanitizer.
#include "ruby/RubyInterpreterHost.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "platform/win32/AudioThread.h"
#include "ruby/ManualResetEvent.h"
#include "support/ChildProcess.h"
#include "support/RecordingRubyEdit.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/TestModule.h"
#include "support/TimerHeldOff.h"

namespace {

using qm::test::RecordingRubyEdit;
using qm::test::ScopedPreference;
using qm::test::ScopedRunMode;
using Clock = std::chrono::steady_clock;

// What became of one event; outlives it.
struct Fate {
    // The fields are atomic because the interpreter thread writes them while the test's thread
    // polls them. The event and the test share ownership, so they can still be read after the
    // event is deleted.
    std::atomic<int> runs{0};
    std::atomic<bool> deleted{false};
    std::atomic<pid_t> deletedOn{0};
    std::atomic<pid_t> ranOn{0};
};

// Notes in its Fate which thread ran it and which deleted it. The optional function is the body of
// the run, with which tests block the interpreter thread, look at the host or produce events.
class ScriptedEvent : public CTimedEventBase {
public:
    ScriptedEvent(std::shared_ptr<Fate> fate, CInst* target = nullptr, std::function<void()> run = {})
        : CTimedEventBase(target, 0.0), m_fate(std::move(fate)), m_run(std::move(run)) {}
    ~ScriptedEvent() override {
        // The thread is stored before the flag, so a test that has seen deleted turn true can rely
        // on deletedOn.
        m_fate->deletedOn = gettid();
        m_fate->deleted = true;
    }
    CString GetKindName() override { return CString("Scripted"); }
    void ExecuteOnRubyThread() override {
        m_fate->ranOn = gettid();
        // Raised before the body starts, so runs == 1 also tells a waiting test that a blocked run
        // is under way.
        ++m_fate->runs;
        // Calling an empty std::function would throw, and many events here have no body.
        if (m_run) m_run();
    }

private:
    std::shared_ptr<Fate> m_fate;
    std::function<void()> m_run;
};

std::unique_ptr<ScriptedEvent> Scripted(std::shared_ptr<Fate>& fate, CInst* target = nullptr,
                                        std::function<void()> run = {}) {
    // The caller's pointer is replaced by a new Fate on every call. Reusing a variable drops the
    // test's view of the earlier event, whose Fate lives on as long as the event holds it.
    fate = std::make_shared<Fate>();
    return std::make_unique<ScriptedEvent>(fate, target, std::move(run));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    const auto end = Clock::now() + limit;
    // The condition is tested before the clock, so one that already holds returns at once. A false
    // return means the limit ran out, which keeps a hung interpreter thread from hanging the test.
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class HostTest : public ::testing::Test {
protected:
    // The first step counts starts and measures the stack of the thread it runs on, the second is
    // left empty, and the third counts the requests to stop a run. None of them loads Ruby.
    HostTest()
        : host(RubyInterpreterHost::Startup{[this](RubyInterpreterHost&) {
                                                ++starts;
                                                pthread_attr_t attributes;
                                                // This reads the attributes of the running thread
                                                // itself, so the size is the real one and not what
                                                // was asked for. The filled attributes must be
                                                // destroyed afterwards.
                                                pthread_getattr_np(pthread_self(), &attributes);
                                                std::size_t size = 0;
                                                pthread_attr_getstacksize(&attributes, &size);
                                                pthread_attr_destroy(&attributes);
                                                stackBytes = size;
                                            },
                                            {},
                                            [this](RubyInterpreterHost&) { ++stops; }}) {}

    ScopedRunMode editing{0};
    ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    ScopedPreference<std::int32_t> timeout{&CPreferences::m_rubyTimeout, 8000};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<std::size_t> stackBytes{0};
    // Declared last, so the preferences and counters exist before the host and outlive it. Its
    // start-up steps write to those counters through this.
    RubyInterpreterHost host;
};

TEST(ManualResetEvent, StaysSignalledUntilResetAndTimesOutWhenNot) {
    ManualResetEvent event;
    EXPECT_FALSE(event.WaitFor(0));
    EXPECT_FALSE(event.WaitFor(5));
    event.Set();
    EXPECT_TRUE(event.WaitFor(0));
    // The second wait succeeds as well because waiting does not reset the event.
    EXPECT_TRUE(event.WaitFor(0));
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    const auto start = Clock::now();
    EXPECT_FALSE(event.WaitFor(30));
    // One millisecond of slack on the 30 asked for, against rounding in the clocks.
    EXPECT_GE(MillisecondsSince(start), 29.0);
    // Set before the wait sleeps, and while it sleeps.
    for (const int setAfterMs : {0, 10}) {
        event.Reset();
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(setAfterMs));
            event.Set();
        });
        event.Wait();
        setter.join();
        EXPECT_TRUE(event.IsSet());
    }
}

TEST_F(HostTest, TwoStartsMakeOneThreadWithABigStackAtBelowNormalPriority) {
    host.Start();
    host.Start();
    // The counter is read straight after the calls, so Start may not return before the start-up
    // step has run.
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(host.IsRunning());
    ASSERT_NE(host.GetThreadId(), 0);
    EXPECT_NE(host.GetThreadId(), gettid());
    EXPECT_GE(stackBytes, RubyInterpreterHost::kThreadStackBytes);
    const int own = getpriority(PRIO_PROCESS, gettid());
    // On Linux the nice value belongs to the single thread, so the thread id can be asked for
    // directly. 19 is the highest nice value, which caps the sum if the test itself runs at a
    // raised one.
    EXPECT_EQ(getpriority(PRIO_PROCESS, host.GetThreadId()), std::min(own + RubyInterpreterHost::kBelowNormalNice, 19));
}

TEST_F(HostTest, APostBeforeStartOrWithRubySwitchedOffIsRefusedAndRunsNothing) {
    std::shared_ptr<Fate> fate;
    EXPECT_FALSE(host.PostEvent(Scripted(fate)));
    EXPECT_EQ(fate->runs, 0);
    // Checked without waiting: a refused event without the flag is deleted before PostEvent
    // returns.
    EXPECT_TRUE(fate->deleted);
    host.Start();
    {
        ScopedPreference<bool> off(&CPreferences::m_rubyInterpreterOn, false);
        EXPECT_FALSE(host.PostEvent(Scripted(fate)));
        EXPECT_EQ(fate->runs, 0);
        EXPECT_TRUE(fate->deleted);
    }
    // The preference is back on when the scope ends, and the same host accepts posts again without
    // another Start.
    EXPECT_TRUE(host.PostEvent(Scripted(fate)));
    EXPECT_EQ(fate->runs, 1);
    EXPECT_EQ(fate->ranOn, host.GetThreadId());
    EXPECT_TRUE(fate->deleted);
}

TEST_F(HostTest, PostsRunInTheOrderMadeWhateverTheirTimesAndEachPostAdvancesTheClock) {
    host.Start();
    std::vector<int> order;
    const double times[] = {50.0, -3.0, 7.5, 0.0};
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<Fate> fate;
        // order needs no lock, because each post returns only after its run has ended.
        auto event = Scripted(fate, nullptr, [&order, i] { order.push_back(i); });
        event->time = times[i];
        EXPECT_TRUE(host.PostEvent(std::move(event)));
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // Four posts move the clock from 0 to 4, one step each, whatever the events' own times are.
    EXPECT_EQ(host.GetEventClock(), 4.0);
}

TEST_F(HostTest, APosterGivesUpAfterANegativeTimeoutAndAPostMeanwhileIsDropped) {
    ScopedPreference<std::int32_t> limit(&CPreferences::m_rubyTimeout, -100);
    host.Start();
    RecordingRubyEdit slow(&host);
    RecordingRubyEdit other(&host);
    ManualResetEvent release;
    std::shared_ptr<Fate> longRun;
    auto start = Clock::now();
    // A timeout of -100 lets the poster wait about 100 ms and then give up. The run cannot end
    // earlier, since it blocks until release is set.
    EXPECT_FALSE(host.PostEvent(Scripted(longRun, &slow, [&release] { release.Wait(); })));
    const double waited = MillisecondsSince(start);
    EXPECT_GE(waited, 95.0);
    EXPECT_LT(waited, 1000.0);
    EXPECT_TRUE(slow.IsOff());
    EXPECT_EQ(longRun->runs, 1);
    // The run is still using the event, so giving up must not delete it.
    EXPECT_FALSE(longRun->deleted);

    std::shared_ptr<Fate> meanwhile;
    start = Clock::now();
    EXPECT_FALSE(host.PostEvent(Scripted(meanwhile, &other)));
    // The poster first waits a little for the interpreter thread to become idle, about 10 ms, and
    // then drops its event. It does not wait out the 100 ms of a run.
    EXPECT_GE(MillisecondsSince(start), 9.0);
    EXPECT_EQ(meanwhile->runs, 0);
    EXPECT_TRUE(other.IsOff());
    // The dropped post advanced the clock too.
    EXPECT_EQ(host.GetEventClock(), 2.0);

    // The abandoned run's event is the interpreter thread's to free when the run ends.
    release.Set();
    // The run refers to release on this test's stack, so the test has to see the event deleted
    // before it may return.
    ASSERT_TRUE(WaitUntil([&] { return longRun->deleted.load(); }));
    EXPECT_EQ(longRun->deletedOn, host.GetThreadId());
}

TEST_F(HostTest, WithAPositiveOrZeroTimeoutThePosterWaitsForTheRun) {
    host.Start();
    // Both limits outlast a 150 ms run: zero does not mean giving up at once, and neither switches
    // the component off.
    for (std::int32_t limit : {8000, 0}) {
        ScopedPreference<std::int32_t> wait(&CPreferences::m_rubyTimeout, limit);
        RecordingRubyEdit component(&host);
        std::shared_ptr<Fate> fate;
        EXPECT_TRUE(host.PostEvent(Scripted(fate, &component, [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }))) << limit;
        EXPECT_FALSE(component.IsOff()) << limit;
    }
    // The exported run modes wait however the preference is set.
    ScopedRunMode plugin(2);
    // In run mode 0 a limit of -10 would abandon the 60 ms run. In mode 2 this thread, which is
    // not an audio thread, waits for it all the same.
    ScopedPreference<std::int32_t> negative(&CPreferences::m_rubyTimeout, -10);
    std::shared_ptr<Fate> fate;
    EXPECT_TRUE(host.PostEvent(Scripted(fate, nullptr, [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); })));
}

// In the exported run modes an audio thread gives up a run after its block's bound and asks for it
// to be stopped; a thread that is not an audio thread waits as before, and while it holds the
// hand-over an audio thread's post is dropped after the idle wait, not after that run.
TEST_F(HostTest, AnExportedAudioThreadWaitsForARunOnlyItsBoundAndForAnotherPosterOnlyTheIdleWait) {
    ScopedRunMode plugin(2);
    host.Start();
    RecordingRubyEdit slow(&host);
    RecordingRubyEdit dropped(&host);
    ManualResetEvent release;
    std::shared_ptr<Fate> abandoned;
    auto slowEvent = Scripted(abandoned, &slow, [&] { release.Wait(); });
    std::thread audio([&] {
        // The scope marks this thread as an audio thread for as long as it lives, which is what
        // puts a bound on the post.
        const AudioThreadScope block;
        EXPECT_FALSE(host.PostEvent(std::move(slowEvent)));
    });
    audio.join();
    EXPECT_TRUE(slow.IsOff());
    // Giving up has called the stop step of the start-up once. That step only counts here, so the
    // run stays blocked until release is set.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(abandoned->runs, 1);
    EXPECT_TRUE(host.IsCurrentRunGivenUp());
    EXPECT_TRUE(host.HasRunGivenUp());
    release.Set();
    ASSERT_TRUE(WaitUntil([&] { return abandoned->deleted.load(); }));
    // Read right after the deletion is seen, so both marks must already be cleared when the event
    // is freed.
    EXPECT_FALSE(host.IsCurrentRunGivenUp());
    EXPECT_FALSE(host.HasRunGivenUp());

    // A host thread's post: no bound on it or its run.
    release.Reset();
    std::shared_ptr<Fate> held;
    // Built here and moved into the thread, so that held is set before any thread starts and only
    // the event crosses over.
    auto heldEvent = Scripted(held, nullptr, [&] { release.Wait(); });
    std::thread gui([&] { EXPECT_TRUE(host.PostEvent(std::move(heldEvent))); });
    // The second post must meet a run in progress. Without this wait it could come first and be
    // accepted.
    ASSERT_TRUE(WaitUntil([&] { return held->runs.load() == 1; }));
    std::shared_ptr<Fate> meanwhile;
    auto droppedEvent = Scripted(meanwhile, &dropped);
    std::thread later([&] {
        const AudioThreadScope block;
        EXPECT_FALSE(host.PostEvent(std::move(droppedEvent)));
    });
    // The join finishes while the first run is still blocked, which proves that the audio thread
    // did not wait for that run.
    later.join();
    EXPECT_EQ(meanwhile->runs, 0);
    EXPECT_TRUE(meanwhile->deleted);
    EXPECT_TRUE(dropped.IsOff());
    // Dropping an event that never began leaves the other poster's run alone: it is not marked as
    // given up, and no second stop is asked for below.
    EXPECT_FALSE(host.IsCurrentRunGivenUp());
    release.Set();
    gui.join();
    EXPECT_EQ(stops, 1);
}

class ProducedEventsTest : public HostTest {
protected:
    // Declared before the engine, so it is in place when the engine is made and is still there
    // when the engine is destroyed.
    qm::test::TimerHeldOff timerOff;
    CSynth synth;
    TestModule module{&synth};
};

TEST_F(ProducedEventsTest, TheEventsARunProducesReachTheEngineQueuesAfterThePost) {
    host.Start();
    RecordingRubyEdit component(&host, &synth, &module);
    std::shared_ptr<Fate> engineFate, guiFate, runFate;
    // The Fate is assigned inside the argument, which lets the test and the event share it in one
    // step.
    auto engineEvent = std::make_unique<ScriptedEvent>(engineFate = std::make_shared<Fate>());
    auto guiEvent = std::make_unique<ScriptedEvent>(guiFate = std::make_shared<Fate>());
    engineEvent->time = 0.25;
    guiEvent->time = -1.0;
    // The function moves events out of this test's locals. That works because the post returns
    // only after the run has ended.
    EXPECT_TRUE(host.PostEvent(Scripted(runFate, &component, [&] {
        EXPECT_EQ(host.GetCurrentComponent(), &component);
        host.AddEngineEvent(std::move(engineEvent));
        host.AddGuiEvent(std::move(guiEvent));
    })));
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDue(1.0);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->time, 0.25);
    // The second pop finds nothing, so the GUI event did not end up in the engine's queue.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1.0), nullptr);
    std::unique_ptr<CTimedEventBase> gui = synth.GetTimedEventQueue().PopDueGui(0.0);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->time, -1.0);
    // The test owns both events now, so neither the host nor the queue may have deleted them.
    EXPECT_FALSE(engineFate->deleted);
    EXPECT_FALSE(guiFate->deleted);
}

TEST_F(ProducedEventsTest, WithoutAnEngineTheProducedEventsAreFreedOnTheInterpreterThread) {
    host.Start();
    RecordingRubyEdit component(&host);
    std::shared_ptr<Fate> produced, runFate;
    auto event = std::make_unique<ScriptedEvent>(produced = std::make_shared<Fate>());
    EXPECT_TRUE(host.PostEvent(Scripted(runFate, &component, [&] { host.AddEngineEvent(std::move(event)); })));
    // The post may return before the interpreter thread has freed what the run produced, so the
    // deletion is waited for.
    ASSERT_TRUE(WaitUntil([&] { return produced->deleted.load(); }));
    EXPECT_EQ(produced->deletedOn, host.GetThreadId());
    EXPECT_EQ(produced->runs, 0);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
}

TEST_F(ProducedEventsTest, AnAbandonedRunsProducedEventsAreFreedByTheInterpreterThread) {
    ScopedPreference<std::int32_t> limit(&CPreferences::m_rubyTimeout, -20);
    host.Start();
    RecordingRubyEdit component(&host, &synth, &module);
    ManualResetEvent release;
    std::shared_ptr<Fate> produced, runFate;
    auto event = std::make_unique<ScriptedEvent>(produced = std::make_shared<Fate>());
    // The poster is gone after about 20 ms, and the run adds its event only after that. Nobody is
    // left to pass it on to the engine.
    EXPECT_FALSE(host.PostEvent(Scripted(runFate, &component, [&] {
        release.Wait();
        host.AddEngineEvent(std::move(event));
    })));
    release.Set();
    ASSERT_TRUE(WaitUntil([&] { return produced->deleted.load() && runFate->deleted.load(); }));
    EXPECT_EQ(produced->deletedOn, host.GetThreadId());
    EXPECT_EQ(runFate->deletedOn, host.GetThreadId());
    // This component does have an engine, unlike the one in the test before. The queue is empty
    // because the run was abandoned.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
}

TEST_F(HostTest, APostFromTheInterpreterThreadRunsInlineKeepingTheCurrentComponent) {
    host.Start();
    RecordingRubyEdit outer(&host);
    RecordingRubyEdit inner(&host);
    std::shared_ptr<Fate> innerFate, outerFate, releasedFate;
    CInst* currentInside = nullptr;
    bool posted = false;
    EXPECT_TRUE(host.PostEvent(Scripted(outerFate, &outer, [&] {
        // The interpreter thread would wait for itself if this post were handed over in the usual
        // way, so it runs at once inside the outer run.
        posted = host.PostEvent(Scripted(innerFate, &inner, [&] { currentInside = host.GetCurrentComponent(); }));
        // A forced release from the interpreter thread deletes at once.
        auto flagged = Scripted(releasedFate);
        flagged->deleteOnRubyThread = true;
        host.ReleaseEvent(std::move(flagged), true);
        EXPECT_TRUE(releasedFate->deleted);
    })));
    EXPECT_TRUE(posted);
    EXPECT_EQ(innerFate->runs, 1);
    EXPECT_EQ(innerFate->ranOn, host.GetThreadId());
    // The inner event targets inner, yet outer stays the current component throughout the nested
    // run.
    EXPECT_EQ(currentInside, &outer);
    // Only the outer post advances the clock.
    EXPECT_EQ(host.GetEventClock(), 1.0);
}

TEST_F(HostTest, AFlaggedEventIsNeverRunAndIsFreedOnTheInterpreterThread) {
    host.Start();
    std::shared_ptr<Fate> released, forced, refused, posted;
    auto event = Scripted(released);
    event->deleteOnRubyThread = true;
    // Without force the event is queued for the interpreter thread and the call returns, so the
    // deletion has to be waited for.
    host.ReleaseEvent(std::move(event), false);
    ASSERT_TRUE(WaitUntil([&] { return released->deleted.load(); }));
    EXPECT_EQ(released->deletedOn, host.GetThreadId());

    event = Scripted(forced);
    event->deleteOnRubyThread = true;
    // With force the event is deleted on the calling thread before the call returns.
    host.ReleaseEvent(std::move(event), true);
    EXPECT_TRUE(forced->deleted);
    EXPECT_EQ(forced->deletedOn, gettid());

    {
        ScopedPreference<bool> off(&CPreferences::m_rubyInterpreterOn, false);
        event = Scripted(refused);
        event->deleteOnRubyThread = true;
        // Refused because Ruby is off, but the flag still holds: the event goes to the interpreter
        // thread and is not deleted here.
        EXPECT_FALSE(host.PostEvent(std::move(event)));
    }
    event = Scripted(posted);
    event->deleteOnRubyThread = true;
    // The post succeeds although the event is only freed and never run.
    EXPECT_TRUE(host.PostEvent(std::move(event)));
    ASSERT_TRUE(WaitUntil([&] { return refused->deleted.load() && posted->deleted.load(); }));
    // forced is left out, since this test's own thread deleted it.
    for (const auto& fate : {released, refused, posted}) {
        EXPECT_EQ(fate->runs, 0);
        EXPECT_EQ(fate->deletedOn, host.GetThreadId());
    }
}

TEST_F(HostTest, ADroppedFlaggedEventIsFreedOnTheInterpreterThread) {
    ScopedPreference<std::int32_t> limit(&CPreferences::m_rubyTimeout, -20);
    host.Start();
    ManualResetEvent release;
    std::shared_ptr<Fate> busy, dropped;
    EXPECT_FALSE(host.PostEvent(Scripted(busy, nullptr, [&] { release.Wait(); })));
    auto event = Scripted(dropped);
    event->deleteOnRubyThread = true;
    EXPECT_FALSE(host.PostEvent(std::move(event)));
    // The interpreter thread is still inside the blocked run and no other thread may free the
    // event, so it has to be alive at this point.
    EXPECT_FALSE(dropped->deleted);
    release.Set();
    ASSERT_TRUE(WaitUntil([&] { return dropped->deleted.load(); }));
    EXPECT_EQ(dropped->runs, 0);
    EXPECT_EQ(dropped->deletedOn, host.GetThreadId());
}

TEST_F(HostTest, PostersOnManyThreadsEachRunOnceAndInTurn) {
    host.Start();
    constexpr int kThreads = 4;
    constexpr int kPosts = 25;
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> ran{0};
    std::atomic<int> early{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < kPosts; ++i) {
                std::shared_ptr<Fate> fate, releasedFate;
                // A release racing the posts must never wake a poster before its run ended.
                if (host.PostEvent(Scripted(fate, nullptr, [&] {
                        // fetch_add returns the value before the addition, so anything but 0 means
                        // that another run had not finished yet.
                        if (running.fetch_add(1) != 0) ++overlaps;
                        ++ran;
                        running.fetch_sub(1);
                    })) &&
                    fate->runs != 1)
                    ++early;
                // These events are released with no wait, so they keep arriving between the posts
                // of all four threads.
                auto flagged = Scripted(releasedFate);
                flagged->deleteOnRubyThread = true;
                host.ReleaseEvent(std::move(flagged), false);
            }
        });
    }
    for (std::thread& poster : posters) poster.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(ran, kThreads * kPosts);
    // 4 * 25 = 100 posts give a clock of 100, so the 100 releases did not move it.
    EXPECT_EQ(host.GetEventClock(), kThreads * kPosts);
}

// The interpreter thread is never stopped: at process exit it may still be deleting a component
// after the static objects died. An exit handler registered before the first component lives
// runs after every static made since, as late as such a thread could.
RecordingRubyEdit* g_leaving = nullptr;
RecordingRubyEdit* g_staying = nullptr;

void DeleteAndReleaseAfterTheStatics() {
    delete g_leaving;
    // The component has to be recognised as alive even this late. Its recorded call is the proof,
    // and the exit code reports it: 0 if it was found, 3 if not.
    ReleasePendingOutputOf(g_staying, 7);
    const std::vector<std::string> calls = g_staying->Calls();
    const bool reached = std::find(calls.begin(), calls.end(), "ReleasePendingOutput 7") != calls.end();
    ::_exit(reached ? 0 : 3);
}

TEST(RubyEditAtExit, ComponentsDeletedAfterTheStaticsDiedAreStillKnownAlive) {
    // The test ends a whole process on purpose, so it runs in a child and only the exit code comes
    // back.
    const int code = qm::test::RunInChildProcess([] {
        std::atexit(&DeleteAndReleaseAfterTheStatics);
        g_leaving = new RecordingRubyEdit(nullptr);
        g_staying = new RecordingRubyEdit(nullptr);
        // Runs the exit handlers. The 1 is seen only if the handler above does not get as far as
        // setting its own code.
        std::exit(1);
        return 1;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
