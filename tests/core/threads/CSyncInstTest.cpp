/*
 * Checks the path of an event from PostSyncEvent, on whatever thread, to HandleSyncEvent of its
 * component, which runs when the test calls DispatchGuiEvents. The fixture holds a synth, adds
 * recording components to its root module and lets them all write to one log, so order across
 * components can be compared. Each component has a reference-counted link that queued events also
 * hold, which is how an event can outlast its component and be dropped. The final tests look at
 * the event objects alone: which accessor answers, and that the payload is the event's own copy.
 */
#include "core/threads/CSyncInst.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "modules/CInstCustom.h"
#include "support/ThreadRoleCheckRecorder.h"

namespace {

// Records the events it is handed, with the thread; posts once more from its handler when told.
class RecordingSyncComponent : public CSyncInst {
public:
    RecordingSyncComponent(CSynth* synth, CInstCustom* parent, std::string name)
        : CSyncInst(14, synth, parent, 0, 0), name(std::move(name)) {}
    // Runs inside Dispatch and writes to the shared log without a lock, so tests must not read the
    // log while another thread dispatches. An event that carries no integer is logged as -1.
    void HandleSyncEvent(SyncEvent* event) override {
        const std::int32_t* value = event->GetInt();
        (*log).push_back(name + ":" + std::to_string(value ? *value : -1));
        threads.push_back(std::this_thread::get_id());
        if (repostOnce) {
            // Cleared before posting, because the new event comes back to this same handler and
            // would otherwise post another without end.
            repostOnce = false;
            PostSyncEvent(std::make_unique<SyncEventInt>(99, 0));
        }
    }

    std::string name;
    // Not owned. Add sets it to the fixture's log, and it must be set before the first event is
    // handled.
    std::vector<std::string>* log = nullptr;
    std::vector<std::thread::id> threads;
    bool repostOnce = false;
};

class SyncHandOver : public ::testing::Test {
protected:
    // The module takes ownership, so the returned pointer is valid only until Remove or the end of
    // the synth. The downcast holds because the object was created in this same call.
    RecordingSyncComponent* Add(const std::string& name) {
        auto* made = static_cast<RecordingSyncComponent*>(root()->GetContents().AddComponent(
            std::make_unique<RecordingSyncComponent>(&synth, root(), name)));
        made->log = &log;
        return made;
    }
    // RemoveComponent hands the ownership back, and the reset destroys the component before Remove
    // returns.
    void Remove(CInst* component) { root()->GetContents().RemoveComponent(component).reset(); }
    void Dispatch() { synth.GetTimedEventQueue().DispatchGuiEvents(); }
    CInstCustom* root() { return synth.GetRootModule(); }

    CSynth synth;
    std::vector<std::string> log;
};

}  // namespace

// The posting thread is joined before Dispatch, so both events are already waiting and the empty
// log proves that posting alone calls no handler.
TEST_F(SyncHandOver, EventsReachTheirComponentOnTheDispatchingThreadAtTheNextRun) {
    RecordingSyncComponent* device = Add("a");
    std::thread([&] {
        device->PostSyncEvent(std::make_unique<SyncEventInt>(1, 0));
        device->PostSyncEvent(std::make_unique<SyncEventInt>(2, 0));
    }).join();
    EXPECT_TRUE(log.empty()) << "nothing runs on the posting thread";
    Dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2"}));
    for (const auto& thread : device->threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(SyncHandOver, ADeletedComponentIsNotCalledAndItsLinkGoesWithTheLastOfItsEvents) {
    RecordingSyncComponent* device = Add("a");
    for (int i = 0; i < 3; ++i) device->PostSyncEvent(std::make_unique<SyncEventInt>(i, 0));
    CSyncInstLink* link = device->GetSyncLink()->AddRef();  // the test's own, to watch the count
    // One reference for the component, one for the test and one for each of the three events: 1 +
    // 1 + 3 = 5.
    EXPECT_EQ(link->GetCount(), 5);
    Remove(device);
    // The owner is cleared as the component goes, while the three events are still queued.
    // Dispatch then finds no one to call and drops them, taking the count from 4 to 1.
    EXPECT_EQ(link->GetOwner(), nullptr);
    EXPECT_EQ(link->GetCount(), 4);
    Dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(link->GetCount(), 1) << "each dropped event released its reference";
    link->Release();
}

TEST_F(SyncHandOver, EventsPostedAlternatelyFromTwoThreadsArriveInPostingOrder) {
    RecordingSyncComponent* a = Add("a");
    RecordingSyncComponent* b = Add("b");
    std::atomic<int> turn{0};
    // The two threads take strict turns: a posts on even values of turn, b on odd ones. The
    // increment follows the post, so the other thread cannot start before the event is in the
    // queue. With i = 3, a posts at turn 6 and b at turn 7, which gives log[6] and log[7].
    auto poster = [&](RecordingSyncComponent* device, int parity) {
        for (int i = 0; i < 20; ++i) {
            while (turn.load() % 2 != parity) std::this_thread::yield();
            device->PostSyncEvent(std::make_unique<SyncEventInt>(i, 0));
            ++turn;
        }
    };
    std::thread first(poster, a, 0), second(poster, b, 1);
    first.join();
    second.join();
    Dispatch();
    ASSERT_EQ(log.size(), 40u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(log[2 * i], "a:" + std::to_string(i));
        EXPECT_EQ(log[2 * i + 1], "b:" + std::to_string(i));
    }
}

// An event posted during a run joins that run, so a single Dispatch delivers both values.
TEST_F(SyncHandOver, AHandlerThatPostsToItsOwnComponentReceivesItInTheSameRun) {
    RecordingSyncComponent* device = Add("a");
    device->repostOnce = true;
    device->PostSyncEvent(std::make_unique<SyncEventInt>(1, 0));
    Dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:99"}));
}

// The queue's lock is not held while a handler runs: a worker posts while the GUI thread is inside
// a handler that waits for it, and that event still arrives in the same run.
TEST_F(SyncHandOver, AWorkerPostsWhileAHandlerRunsAndItsEventArrivesInTheSameRun) {
    class WaitingComponent : public CSyncInst {
    public:
        WaitingComponent(CSynth* synth, CInstCustom* parent) : CSyncInst(14, synth, parent, 0, 0) {}
        void HandleSyncEvent(SyncEvent* event) override {
            values.push_back(*event->GetInt());
            // Only the first event waits for the worker; the second is the worker's own and just
            // has to be recorded.
            if (values.size() > 1) return;
            handling = true;
            // The wait is bounded, so a queue that kept its lock during the handler would fail the
            // test after some seconds instead of deadlocking it.
            for (int i = 0; i < 5000 && !posted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Copied while still inside the handler. Read after Dispatch, posted would be true
            // even if the worker had got through only once the handler returned.
            postedWhileHandling = posted.load();
        }
        std::atomic<bool> handling{false};
        std::atomic<bool> posted{false};
        bool postedWhileHandling = false;
        std::vector<int> values;
    };
    auto* device = static_cast<WaitingComponent*>(
        root()->GetContents().AddComponent(std::make_unique<WaitingComponent>(&synth, root())));
    device->PostSyncEvent(std::make_unique<SyncEventInt>(1, 0));
    std::thread worker([&] {
        // Holds the post back until the handler has been entered, so the event cannot be queued
        // before the run begins.
        for (int i = 0; i < 5000 && !device->handling; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        device->PostSyncEvent(std::make_unique<SyncEventInt>(2, 0));
        device->posted = true;
    });
    Dispatch();
    worker.join();
    EXPECT_TRUE(device->postedWhileHandling) << "the worker's post waited for the handler";
    EXPECT_EQ(device->values, (std::vector<int>{1, 2}));
}

TEST_F(SyncHandOver, AHandlerRunOnAnotherThreadThanTheGuiIsReported) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    RecordingSyncComponent* device = Add("a");
    device->PostSyncEvent(std::make_unique<SyncEventInt>(1, 0));
    qm::test::ThreadRoleCheckRecorder recorder;
    {
        // No second thread is needed: for the length of this block the test's own thread counts as
        // an audio thread, so the handler's check for the GUI thread misses.
        const AudioThreadScope audio;
        Dispatch();
    }
    // Stops the test here when nothing was recorded, since the next line reads the first entry.
    ASSERT_FALSE(recorder.Misses().empty());
    EXPECT_EQ(recorder.Misses()[0].expected, "the GUI thread");
}

// An accessor that does not fit the event's kind returns null, which lets a handler find out what
// it was given by asking.
TEST(SyncEvents, EachKindAnswersOnlyItsOwnAccessor) {
    SyncEventInt number(7, 3);
    EXPECT_EQ(number.GetString(), nullptr);
    ASSERT_NE(number.GetInt(), nullptr);
    EXPECT_EQ(*number.GetInt(), 7);
    EXPECT_EQ(number.tag, 3);
    EXPECT_EQ(number.GetFloat(), nullptr);
    EXPECT_EQ(number.GetBool(), nullptr);
    EXPECT_EQ(number.GetSpatial(), nullptr);
    SyncEventBool flag(true, 0);
    EXPECT_TRUE(*flag.GetBool());
    EXPECT_EQ(flag.GetInt(), nullptr);
    SyncEventFloat level(0.5f, 0);
    EXPECT_EQ(*level.GetFloat(), 0.5f);
    std::uint8_t block[SyncEventSpatial::kBytes];
    // Each byte holds its own index, so a shifted or shortened copy would show up. Changing
    // block[0] after construction tells a copy from a kept pointer: the event must still answer 0,
    // not 200.
    for (std::size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<std::uint8_t>(i);
    SyncEventSpatial sample(block, 0);
    block[0] = 200;
    EXPECT_EQ(sample.GetSpatial()[0], 0);
    EXPECT_EQ(sample.GetSpatial()[79], 79);
}

// The event is handled later than it is posted, so it must not depend on the poster's string
// staying unchanged.
TEST(SyncEvents, AStringEventKeepsItsTextAfterThePostersStringChanges) {
    CString text("line 1");
    SyncEventString event(text, 0);
    text = "changed";
    EXPECT_EQ(std::string(event.GetString()->View()), "line 1");
}
