/*
 * Exercises a queue of timed events that has an engine heap run by audio blocks or a timer thread,
 * and a GUI heap plus an in-order list run by DispatchGuiEvents. Events go in as owned pointers; a
 * fake host logs renders and runs, and records releases and redraw flushes, and the tests compare
 * those records with the expected order. Fixture tests hold the audio mutex and call the
 * dispatchers themselves, so their order is fixed. Tests outside the fixture manage the mutex
 * themselves, and several let the timer or further threads compete for the queue.
 */
#include "core/CTimedEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/CConnectorOut.h"
#include "support/AllocationCounter.h"
#include "support/FakeTimedEventQueueHost.h"
#include "support/LockCheckRecorder.h"
#include "support/RecordingComponent.h"

namespace {

using namespace std::chrono_literals;

// Times are written as frames / kRate. One block of 64 frames moves the clock by 64 / 44100 s,
// about 1.45 ms.
constexpr double kRate = 44100.0;

// The cast is unchecked, so the component must already have been given its first output with
// AddOutput.
CConnectorOut* OutputOf(CInst& component) { return static_cast<CConnectorOut*>(component.GetOutputForLink(0)); }
constexpr int kBlock = 64;

// Holds the audio mutex for the whole test, as an audio thread would between its blocks, so the
// timer thread never dispatches on its own and every dispatch is the test's.
class TimedEventQueue : public ::testing::Test {
protected:
    // Each call makes a fresh event, so events with equal times differ only in the order they were
    // posted.
    void Post(const std::string& label, double time, CInst* target = nullptr) {
        queue.Post(std::make_unique<RecordingTimedEvent>(host, label, time, target));
    }
    void PostGui(const std::string& label, double time, CInst* target = nullptr) {
        queue.PostGui(std::make_unique<RecordingTimedEvent>(host, label, time, target));
    }
    void Block(int first = 0) { queue.DispatchHostBlock(nullptr, first, kBlock, true); }

    FakeTimedEventQueueHost host;
    // Member order matters: destruction runs in reverse, so the queue goes first, still under the
    // mutex and with the host alive to take back leftover events; then the lock is released, and
    // the host goes last.
    CSingleLock holdAudio{&host.audioMutex, true};
    CTimedEventQueue queue{host};
};

}  // namespace

// Uses its own host and queue because the fixture would already hold the mutex. The miss count is
// cumulative: the first dispatch raises it to 1, and the second, made with the mutex held, must
// leave it there.
TEST(TimedEventQueueLocks, HostBlockWithoutTheAudioMutexIsReported) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    FakeTimedEventQueueHost host;
    CTimedEventQueue queue{host};
    qm::test::LockCheckRecorder recorder;
    queue.DispatchHostBlock(nullptr, 0, kBlock, true);
    EXPECT_EQ(recorder.Misses(), 1);
    EXPECT_NE(recorder.LastFunction().find("DispatchHostBlock"), std::string::npos) << recorder.LastFunction();
    CSingleLock hold(&host.audioMutex, true);
    queue.DispatchHostBlock(nullptr, 0, kBlock, true);
    EXPECT_EQ(recorder.Misses(), 1);
}

// The heap must break ties by posting order: b1, b2 and b3 share frame 3.5 and keep their sequence
// although "past" is posted between them. A time before the clock is not dropped but runs first.
TEST_F(TimedEventQueue, EqualTimesRunInPostingOrder) {
    Post("later", 20.5 / kRate);
    Post("b1", 3.5 / kRate);
    Post("b2", 3.5 / kRate);
    Post("past", -1.0);
    Post("b3", 3.5 / kRate);
    Block();
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"past", "b1", "b2", "b3", "later"}));
}

// The two heaps treat the boundary differently: PopDue accepts time <= now, PopDueGui needs time <
// now. At now = 1.0 the engine event comes out while the GUI event stays until 1.000001. An empty
// heap gives null.
TEST_F(TimedEventQueue, EngineHeapPopsAtItsTimeAndTheGuiHeapOnlyAfterIt) {
    Post("engine", 1.0);
    PostGui("gui", 1.0);
    EXPECT_EQ(queue.PopDue(0.999), nullptr);
    EXPECT_NE(queue.PopDue(1.0), nullptr);
    EXPECT_EQ(queue.PopDueGui(1.0), nullptr);
    EXPECT_NE(queue.PopDueGui(1.000001), nullptr);
    EXPECT_EQ(queue.PopDueGui(2.0), nullptr);
}

TEST_F(TimedEventQueue, EventRunsJustBeforeTheFirstFrameAtOrAfterItsTime) {
    struct Case {
        double frame;     // event time in frames from clock 0
        int block;        // the block it runs in
        int framesBefore; // frames of that block rendered before it
    };
    // Fractional frames keep a time clear of a frame boundary, where rounding in the division
    // could move it by one frame. For 100.25, block 1 starts at frame 64, so frames 64 to 100 come
    // first, which makes 37. For 63.5 all 64 frames of block 0 come first, and the event still
    // belongs to that block.
    const Case cases[] = {{9.5, 0, 10}, {63.5, 0, 64}, {64.5, 1, 1}, {0.5, 0, 1}, {-1e6, 0, 0}, {100.25, 1, 37}};
    const int first = 16;  // frames land at this offset into the host's buffers
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        FakeTimedEventQueueHost host;
        CSingleLock hold(&host.audioMutex, true);
        // A fresh host and queue for each case, so the clock starts at 0 and the log holds this
        // case alone. They hide the fixture's members of the same name.
        CTimedEventQueue queue(host);
        queue.Post(std::make_unique<RecordingTimedEvent>(host, "x", c.frame / kRate));
        queue.DispatchHostBlock(nullptr, first, kBlock, true);
        queue.DispatchHostBlock(nullptr, first, kBlock, true);

        std::vector<std::string> expected;
        for (int block = 0; block < 2; ++block) {
            if (block != c.block) {
                // A block with no event due in it is rendered in a single call of 64 frames.
                expected.push_back(FakeTimedEventQueueHost::RenderEntry(first, 64));
                continue;
            }
            // While an event is still due in the block, frames are rendered one by one, so that it
            // can run between two of them.
            for (int i = 0; i < c.framesBefore; ++i) expected.push_back(FakeTimedEventQueueHost::RenderEntry(first + i, 1));
            expected.push_back("Ex");
            // After the event the remainder goes in one call: for 100.25 that is 27 frames at
            // offset 16 + 37 = 53. With 64 frames before the event nothing remains, and an empty
            // render must not be logged.
            if (c.framesBefore < kBlock)
                expected.push_back(FakeTimedEventQueueHost::RenderEntry(first + c.framesBefore, kBlock - c.framesBefore));
        }
        EXPECT_EQ(host.log, expected);
        EXPECT_DOUBLE_EQ(queue.GetClock(), 128 / kRate);
        EXPECT_EQ(host.blockEnds, 2);
    }
}

// The clock must advance by the full block even though no frame is rendered; otherwise events
// would never come due while audio is stopped.
TEST_F(TimedEventQueue, StoppedAudioRendersNothingButEventsStillRun) {
    host.audioStopCount = 1;
    Post("x", 9.5 / kRate);
    Block();
    EXPECT_EQ(host.log, (std::vector<std::string>{"Ex"}));
    EXPECT_DOUBLE_EQ(queue.GetClock(), 64 / kRate);
}

TEST_F(TimedEventQueue, EventSetsTheClockToItsTimeWhileItRuns) {
    struct ClockProbe : CTimedEventBase {
        ClockProbe(CTimedEventQueue& queue, double time, double& seen)
            : CTimedEventBase(nullptr, time), queue(queue), seen(seen) {}
        // Reads the clock from inside the event, the one moment at which it must equal the event's
        // own time.
        void Execute() override { seen = queue.GetClock(); }
        CTimedEventQueue& queue;
        double& seen;
    };
    // No valid reading here is negative, so -1 left in place shows that the event did not run.
    double seen = -1;
    queue.Post(std::make_unique<ClockProbe>(queue, 9.5 / kRate, seen));
    Block();
    // Compared exactly: the clock has to take the event's stamp itself, not the time of frame 9 or
    // 10 beside it.
    EXPECT_EQ(seen, 9.5 / kRate);
}

namespace {

// One flood: how many events are posted, the component's type, how the events reach it, which heap
// they use, and how many switch-offs the host must record.
struct FloodCase {
    int events;
    std::int16_t typeId;
    bool throughOutput;
    bool gui;
    size_t switchOffs;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name a failing case;
// without it the parameter would be printed as raw bytes.
void PrintTo(const FloodCase& c, std::ostream* out) {
    *out << c.events << " events for type " << c.typeId << (c.throughOutput ? " through an output" : "")
         << (c.gui ? " on the GUI heap" : "");
}

class TimedEventQueueFlood : public TimedEventQueue, public ::testing::WithParamInterface<FloodCase> {};

}  // namespace

// Past the limit every further event of a Ruby component switches it off again (the switch is
// idempotent there); the GUI dispatcher blames once per call.
TEST_P(TimedEventQueueFlood, RubyComponentGoesOffAfterTheLimit) {
    const FloodCase c = GetParam();
    RecordingComponent component(c.typeId, nullptr, nullptr);
    component.AddOutput(2);
    for (int i = 0; i < c.events; ++i) {
        // Through an output the event has no target, so the queue must find the component to blame
        // from the output's owner. Time 0.0 makes the whole flood due in the first block.
        auto event = std::make_unique<RecordingTimedEvent>(host, "", 0.0, c.throughOutput ? nullptr : &component);
        if (c.throughOutput) event->output = OutputOf(component);
        if (c.gui) {
            queue.PostGui(std::move(event));
        } else {
            queue.Post(std::move(event));
        }
    }
    if (c.gui) {
        // The GUI heap needs a time strictly before the clock. Events stamped 0.0 are not yet due
        // at clock 0, so one block has to move the clock first.
        Block();
        queue.DispatchGuiEvents();
    } else {
        Block();
    }
    // Switching a component off does not discard its events: the full count still runs, and each
    // is handed back to the host once.
    EXPECT_EQ(host.Events().size(), static_cast<size_t>(c.events));
    EXPECT_EQ(host.switchedOff.size(), c.switchOffs);
    for (CInst* off : host.switchedOff) EXPECT_EQ(off, &component);
    EXPECT_EQ(host.releases.size(), static_cast<size_t>(c.events));
}

// The limit is 10000 events: 10000 give no switch-off, 10001 give one and 10003 give three. Type
// 33 is never switched off, and 10003 events on the GUI heap give one because a single dispatch
// call handles them.
INSTANTIATE_TEST_SUITE_P(TimedEventQueue, TimedEventQueueFlood,
                         ::testing::Values(FloodCase{10000, 1110, false, false, 0},
                                           FloodCase{10001, 1110, false, false, 1},
                                           FloodCase{10003, 1110, false, false, 3},
                                           FloodCase{10002, 1110, true, false, 2},
                                           FloodCase{10005, 33, false, false, 0},
                                           FloodCase{10003, 1110, false, true, 1}));

TEST_F(TimedEventQueue, CancelEventsForKeepsTheOthersInOrder) {
    RecordingComponent a(7, nullptr, nullptr);
    RecordingComponent b(34, nullptr, nullptr);
    a.AddOutput(2);
    Post("a1", 3.5 / kRate, &a);
    Post("b1", 1.5 / kRate, &b);
    auto throughOutput = std::make_unique<RecordingTimedEvent>(host, "a2", 2.5 / kRate);
    throughOutput->output = OutputOf(a);
    // Read before the move, which leaves throughOutput null.
    const std::int64_t throughOutputSequence = throughOutput->sequence;
    queue.Post(std::move(throughOutput));
    Post("b2", 2.5 / kRate, &b);
    Post("b3", 2.5 / kRate, &b);
    Post("none", 4.5 / kRate);
    PostGui("ga", -1.0, &a);
    PostGui("gb", -1.0, &b);

    queue.CancelEventsFor(&a, true);
    // Three events belong to a: a1 by target, a2 by its output and ga on the GUI heap. The force
    // flag given to CancelEventsFor has to reach the host with each release.
    ASSERT_EQ(host.releases.size(), 3u);
    for (const auto& release : host.releases) EXPECT_TRUE(release.force);
    EXPECT_EQ(host.releases[0].sequence, throughOutputSequence);  // heap order: 2.5 before 3.5

    Block();
    queue.DispatchGuiEvents();
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"b1", "b2", "b3", "none", "gb"}));
}

// Every component deleted cancels its events: one with none queued takes no memory for it, with
// other events queued or none.
TEST_F(TimedEventQueue, CancellingForAComponentWithoutEventsAllocatesNothing) {
    RecordingComponent a(7, nullptr, nullptr);
    RecordingComponent b(34, nullptr, nullptr);
    for (const bool othersQueued : {false, true}) {
        if (othersQueued) {
            Post("b1", 1.5 / kRate, &b);
            PostGui("gb", -1.0, &b);
        }
        std::size_t allocations = 0;
        {
            // The inner scope ends the counting before the EXPECT macros run, since those may
            // allocate themselves. Only the difference between the two totals is used.
            qm::test::CountedAllocations counted;
            const std::size_t before = qm::test::CountedAllocationTotal();
            queue.CancelEventsFor(&a, true);
            allocations = qm::test::CountedAllocationTotal() - before;
        }
        EXPECT_EQ(allocations, 0u) << othersQueued;
        EXPECT_TRUE(host.releases.empty());
    }
    // The events of b, queued in the second pass, must have survived the cancelling for a.
    Block();
    queue.DispatchGuiEvents();
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"b1", "gb"}));
}

// Posts an in-order event when it runs, as a GUI event whose handler hands a value on.
class PostingTimedEvent : public RecordingTimedEvent {
public:
    // The time of -1.0 lies before the starting clock, so the event is due on the GUI heap without
    // a block having run.
    PostingTimedEvent(FakeTimedEventQueueHost& host, CTimedEventQueue& queue, std::string label, std::string posts)
        : RecordingTimedEvent(host, std::move(label), -1.0), m_queue(queue), m_posts(std::move(posts)) {}
    // The base logs this event before the new one is posted, so its label precedes the label of
    // what it posts.
    void Execute() override {
        RecordingTimedEvent::Execute();
        m_queue.PostGuiInOrder(std::make_unique<RecordingTimedEvent>(m_host, m_posts, 0.0));
    }

private:
    CTimedEventQueue& m_queue;
    std::string m_posts;
};

// An in-order event posted during the pass joins the end of the list, so s2-posted follows s3 and
// not s2. The list is looked at again after a heap event, which is why heap-posted still runs.
// Five events posted here and two posted by handlers make the seven releases, and the redraw flush
// happens once for the whole pass.
TEST_F(TimedEventQueue, InOrderGuiEventsRunInPostingOrderAheadOfTheGuiHeapAndTheirPostsInTheSamePass) {
    PostGui("heap", -1.0);
    // Stamped late: the in-order list ignores times.
    queue.PostGuiInOrder(std::make_unique<RecordingTimedEvent>(host, "s1", 1e9));
    queue.PostGuiInOrder(std::make_unique<PostingTimedEvent>(host, queue, "s2", "s2-posted"));
    queue.PostGui(std::make_unique<PostingTimedEvent>(host, queue, "heap-posting", "heap-posted"));
    queue.PostGuiInOrder(std::make_unique<RecordingTimedEvent>(host, "s3", 0.0));
    queue.DispatchGuiEvents();
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"s1", "s2", "s3", "s2-posted", "heap", "heap-posting",
                                                        "heap-posted"}));
    EXPECT_EQ(host.releases.size(), 7u) << "every event ran is handed back";
    EXPECT_EQ(host.redrawFlushes, 1);
}

TEST_F(TimedEventQueue, InOrderGuiEventsAreCancelledForTheirComponentAndReleasedByClear) {
    RecordingComponent a(7, nullptr, nullptr);
    RecordingComponent b(34, nullptr, nullptr);
    for (const char* label : {"a1", "b1", "a2", "b2"})
        queue.PostGuiInOrder(std::make_unique<RecordingTimedEvent>(host, label, 0.0, label[0] == 'a' ? &a : &b));
    // Takes out the head of the list and one from its middle, leaving b1 and b2. Posting b3 next
    // checks that appending still works after the removal.
    queue.CancelEventsFor(&a, true);
    EXPECT_EQ(host.releases.size(), 2u);
    queue.PostGuiInOrder(std::make_unique<RecordingTimedEvent>(host, "b3", 0.0, &b));
    queue.DispatchGuiEvents();
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"b1", "b2", "b3"}));

    queue.PostGuiInOrder(std::make_unique<RecordingTimedEvent>(host, "late", 0.0));
    // Clear hands "late" back without running it. The six releases are two cancelled, three run
    // and one cleared.
    queue.Clear();
    queue.DispatchGuiEvents();
    EXPECT_EQ(host.Events().size(), 3u);
    EXPECT_EQ(host.releases.size(), 6u);
}

// The stamp equals the clock, and the GUI heap takes only earlier times, so the event waits for
// the next block. Redraws are flushed by each dispatch, even one that runs nothing.
TEST_F(TimedEventQueue, GuiEventStampedWithTheClockWaitsForTheClockToMove) {
    Block();
    const double clock = queue.GetClock();
    PostGui("g", clock);
    queue.DispatchGuiEvents();
    EXPECT_TRUE(host.Events().empty());
    EXPECT_EQ(host.redrawFlushes, 1);

    Block();
    queue.DispatchGuiEvents();
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"g"}));
    EXPECT_EQ(host.redrawFlushes, 2);
    EXPECT_DOUBLE_EQ(queue.GetClock(), clock + 64 / kRate);  // GUI events leave the clock alone
}

TEST_F(TimedEventQueue, TimerKeepsOffWhileBlocksArriveAndRunsWhenAudioStops) {
    queue.SetAudioRunning(true);
    Block();
    Post("x", -1.0);
    // The event is overdue, yet the timer leaves it alone: while audio runs, events are for the
    // host's blocks to dispatch.
    queue.OnTimer();
    EXPECT_TRUE(host.Events().empty());

    queue.SetAudioRunning(false);
    queue.OnTimer();
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"x"}));
    // The clock resumes from the block's end, not from the queue's creation.
    EXPECT_GE(queue.GetClock(), 64 / kRate);
    // Without audio the clock moves on with real time, so the upper bound allows half a second for
    // the test's own delay.
    EXPECT_LT(queue.GetClock(), 64 / kRate + 0.5);
}

// After SetStopping a block neither renders nor runs events nor reports its end, and the timer and
// GUI dispatch run nothing. The GUI dispatch still flushes redraws, hence the count of 1.
TEST_F(TimedEventQueue, StoppingEndsEveryDispatch) {
    Post("x", -1.0);
    PostGui("g", -1.0);
    queue.SetStopping();
    Block();
    queue.OnTimer();
    queue.DispatchGuiEvents();
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.redrawFlushes, 1);
    EXPECT_EQ(host.blockEnds, 0);
}

// The host lives outside the inner scope because the queue's destructor hands the events back to
// it. These releases are not forced, unlike those of CancelEventsFor called with true.
TEST(TimedEventQueueLifetime, DestroyingReleasesQueuedEventsWithoutRunningThem) {
    FakeTimedEventQueueHost host;
    {
        CSingleLock hold(&host.audioMutex, true);
        CTimedEventQueue queue(host);
        for (int i = 0; i < 3; ++i) queue.Post(std::make_unique<RecordingTimedEvent>(host, "e", -1.0));
        queue.PostGui(std::make_unique<RecordingTimedEvent>(host, "g", -1.0));
    }
    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(host.releases.size(), 4u);
    for (const auto& release : host.releases) EXPECT_FALSE(release.force);
}

// The engine may destroy the queue under the audio mutex while the timer thread waits for it.
TEST(TimedEventQueueLifetime, DestroyingUnderTheAudioMutexStopsAWaitingTimer) {
    FakeTimedEventQueueHost host;
    auto queue = std::make_unique<CTimedEventQueue>(host);
    // Due far in the future, so the timer cannot run it before the mutex is taken below.
    queue->Post(std::make_unique<RecordingTimedEvent>(host, "e", 1e9));
    host.audioMutex.Lock();
    // Time enough for the timer thread to come round and block on the mutex.
    std::this_thread::sleep_for(50ms);
    // Must return while this thread still owns the mutex. A destructor that waited for the timer
    // thread without first getting it out of its wait would hang here.
    queue.reset();
    host.audioMutex.Unlock();
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.releases.size(), 1u);
}

namespace {

// Records whether another thread could take the audio mutex while the event ran.
class AudioMutexProbe : public RecordingTimedEvent {
public:
    AudioMutexProbe(FakeTimedEventQueueHost& host, double time, std::atomic<int>& heldElsewhere)
        : RecordingTimedEvent(host, "probe", time), m_heldElsewhere(heldElsewhere) {}
    void Execute() override {
        bool free = false;
        // The try has to come from a second thread, because the one running the event may be the
        // owner. Lock(0) gives up at once instead of waiting, and the join makes the plain bool
        // ready to read.
        std::thread([&] {
            free = m_host.audioMutex.Lock(0);
            if (free) m_host.audioMutex.Unlock();
        }).join();
        // Stored before the base logs the event, so a test that waits for the event count finds
        // the result already there.
        m_heldElsewhere = free ? 0 : 1;
        RecordingTimedEvent::Execute();
    }

private:
    std::atomic<int>& m_heldElsewhere;
};

// Polls about once a millisecond. The predicate is tested before the deadline, so it runs at least
// once, and it may do work of its own, such as dispatching.
template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace

// The window's thread runs each GUI event's push under the audio mutex, as a host's entry would.
TEST(TimedEventQueueGui, EachGuiEventRunsUnderTheAudioMutexAndItIsFreeBetweenThem) {
    FakeTimedEventQueueHost host;
    CTimedEventQueue queue(host);
    // Stays -1 if the probe does not run, which differs from both results it can store.
    std::atomic<int> heldElsewhere{-1};
    queue.PostGui(std::make_unique<AudioMutexProbe>(host, -1.0, heldElsewhere));
    queue.DispatchGuiEvents();
    EXPECT_EQ(heldElsewhere, 1);
    EXPECT_FALSE(host.audioMutex.IsHeldByCurrentThread());
}

// A host whose engine has a painting lock and a state mutex, and an event that notes which of the
// three locks it runs under.
struct LockingHost : FakeTimedEventQueueHost {
    CSyncObject* GetPaintingLock() override { return &painting; }
    CMutex* GetStateMutex() override { return &state; }
    CMutex painting, state;
};

class HeldLocksProbe : public RecordingTimedEvent {
public:
    HeldLocksProbe(LockingHost& host, std::vector<bool>& held) : RecordingTimedEvent(host, "held", -1.0), m_locking(host), m_held(held) {}
    // Asks each mutex whether the current thread owns it, in the order painting, state, audio.
    void Execute() override {
        m_held = {m_locking.painting.IsHeldByCurrentThread(), m_locking.state.IsHeldByCurrentThread(),
                  m_locking.audioMutex.IsHeldByCurrentThread()};
        RecordingTimedEvent::Execute();
    }

private:
    LockingHost& m_locking;
    std::vector<bool>& m_held;
};

TEST(TimedEventQueueGui, AGuiEventsPushHoldsTheEnginesPaintingLockAndStateMutexBesideTheAudioMutex) {
    LockingHost host;
    CTimedEventQueue queue(host);
    std::vector<bool> held;
    queue.PostGui(std::make_unique<HeldLocksProbe>(host, held));
    queue.DispatchGuiEvents();
    // The vector starts empty, so this also fails if the event never ran. The checks after it make
    // sure that the locks were given back.
    EXPECT_EQ(held, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(host.painting.IsHeldByCurrentThread());
    EXPECT_FALSE(host.state.IsHeldByCurrentThread());
}

// Nothing in this test dispatches, so only the queue's own timer thread can run the event. The
// fixture is not used because its lock would keep that thread out.
TEST(TimedEventQueueTimer, WithoutAudioADelayedEventRunsOnTheTimerThreadUnderTheAudioMutex) {
    FakeTimedEventQueueHost host;
    CTimedEventQueue queue(host);
    std::atomic<int> heldElsewhere{-1};
    const auto posted = std::chrono::steady_clock::now();
    queue.Post(std::make_unique<AudioMutexProbe>(host, queue.GetClock() + 0.05, heldElsewhere));
    // Must stop the test on failure, since the first entry of LockedRanOn is read below.
    ASSERT_TRUE(WaitFor([&] { return host.LockedEventCount() == 1; }, 5000ms));
    const auto elapsed = std::chrono::steady_clock::now() - posted;
    // Due after 50 ms; the timer's 10 ms periods deliver it soon after (a generous bound).
    EXPECT_GE(elapsed, 30ms);
    EXPECT_LT(elapsed, 1000ms);
    EXPECT_NE(host.LockedRanOn()[0], std::this_thread::get_id());
    EXPECT_EQ(heldElsewhere, 1);
}

TEST(TimedEventQueueTimer, WhileBlocksArriveOnlyTheAudioThreadRunsEvents) {
    FakeTimedEventQueueHost host;
    CTimedEventQueue queue(host);
    constexpr int kEvents = 40;
    std::atomic<bool> posting{true};
    // Set before the audio thread exists, so the timer does not take events in the gap before the
    // first block.
    queue.SetAudioRunning(true);
    std::thread::id audioThreadId;
    std::thread audio([&] {
        audioThreadId = std::this_thread::get_id();
        const auto limit = std::chrono::steady_clock::now() + 10s;
        // Goes on after posting ends until the last events have run. The ten-second limit turns a
        // lost event into a failed count instead of a hang.
        while ((posting || host.LockedEventCount() < kEvents) && std::chrono::steady_clock::now() < limit) {
            {
                CSingleLock lock(&host.audioMutex, true);
                queue.SetAudioRunning(true);
                queue.DispatchHostBlock(nullptr, 0, kBlock, true);
            }
            std::this_thread::sleep_for(2ms);
        }
    });
    for (int i = 0; i < kEvents; ++i) {
        // 1 ms is about 44 frames, less than one block, so the event comes due soon after it is
        // posted.
        queue.Post(std::make_unique<RecordingTimedEvent>(host, "e", queue.GetClock() + 0.001));
        std::this_thread::sleep_for(3ms);
    }
    // Has to come before the join, or the loop would run on to its time limit. The join also makes
    // audioThreadId readable without a lock.
    posting = false;
    audio.join();
    const std::vector<std::thread::id> ranOn = host.LockedRanOn();
    ASSERT_EQ(ranOn.size(), static_cast<size_t>(kEvents));
    for (const std::thread::id& id : ranOn) EXPECT_EQ(id, audioThreadId);
}

// A poster, the audio thread and the timer thread at once; run under ThreadSanitizer as well.
TEST(TimedEventQueueTimer, PosterAudioAndTimerThreadsShareTheQueue) {
    FakeTimedEventQueueHost host;
    CTimedEventQueue queue(host);
    constexpr int kEvents = 2000;
    std::thread poster([&] {
        for (int i = 0; i < kEvents; ++i) {
            // Stamps lie 0 to 0.6 ms past the clock, so the posting order and the due order
            // differ. The index serves as the label, which lets the end of the test spot an event
            // that ran twice.
            auto event = std::make_unique<RecordingTimedEvent>(host, std::to_string(i), queue.GetClock() + (i % 7) * 1e-4);
            // One event in five, 400 of the 2000, takes the GUI heap; the other 1600 are shared
            // between the audio and timer threads.
            if (i % 5 == 0) {
                queue.PostGui(std::move(event));
            } else {
                queue.Post(std::move(event));
            }
            if (i % 50 == 0) std::this_thread::sleep_for(1ms);
        }
    });
    std::thread audio([&] {
        for (int block = 0; block < 200; ++block) {
            {
                CSingleLock lock(&host.audioMutex, true);
                queue.SetAudioRunning(true);
                queue.DispatchHostBlock(nullptr, 0, kBlock, true);
            }
            std::this_thread::sleep_for(500us);
        }
        // Leaves engine events still queued after the last block to the timer thread; with audio
        // marked as running they would wait for a block that never comes.
        queue.SetAudioRunning(false);
    });
    // This thread plays the GUI thread.
    const bool all = WaitFor(
        [&] {
            // Called on each poll because a GUI event becomes due only once the clock has passed
            // its stamp.
            queue.DispatchGuiEvents();
            return host.LockedEventCount() == kEvents;
        },
        20000ms);
    // Both joins come before the assertion: returning from the test with a joinable std::thread
    // would end the program.
    poster.join();
    audio.join();
    ASSERT_TRUE(all);
    const std::vector<std::string> events = host.Events();
    // 2000 runs with 2000 distinct labels mean that each event ran exactly once.
    EXPECT_EQ(std::set<std::string>(events.begin(), events.end()).size(), static_cast<size_t>(kEvents));
    EXPECT_EQ(host.LockedReleaseCount(), static_cast<size_t>(kEvents));
}
