/*
 * Checks how a CWorkerThread starts, is asked to stop through its stop token, and is joined, left
 * behind or joined by another thread, with CWorkerSet doing the same for a group. Each test runs a
 * body that reacts to the stop in its own way, then compares the StopResult, the elapsed time and
 * the captured messages. Bodies that can outlive their worker capture shared state by value, while
 * the others use the test's locals and must end before those go. Promises and atomics carry
 * results back from the worker's thread.
 */
#include "core/threads/CWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "core/threads/CWorkerSet.h"
#include "platform/win32/Sync.h"
#include "platform/win32/ThreadRoles.h"
#include "support/CapturingMessageSink.h"

namespace {

using namespace std::chrono_literals;
using StopResult = CWorkerThread::StopResult;

// Steps on by one character after each hit. Tests ask for exactly 1, so a message given twice
// fails like one never given.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(WorkerThread, StopEndsABodyThatWaitsOnItsTokenAndJoinsIt) {
    CWorkerThread worker("CTest");
    std::promise<std::string> role;
    ASSERT_TRUE(worker.Start([&](std::stop_token stop) {
        role.set_value(CurrentEngineThreadName());
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate is always false, so no notification can end this wait; only the stop
        // request does.
        wake.wait(lock, stop, [] { return false; });
    }));
    // Waiting for the role first makes sure the body is running before Start is tried again and
    // Stop is called.
    EXPECT_EQ(role.get_future().get(), "a worker thread of CTest");
    EXPECT_FALSE(worker.Start([](std::stop_token) {})) << "a worker starts once";
    EXPECT_EQ(worker.Stop(), StopResult::Joined);
    EXPECT_TRUE(worker.HasEnded());
    EXPECT_EQ(worker.Stop(), StopResult::NotRunning);
}

TEST(WorkerThread, AWorkerThatNeverReturnsIsLeftDetachedWithinTheLimitWithOneMessage) {
    CapturingMessageSink sink;
    // The blocking call ignores the token, as a driver's read does; the test lets it go at the end.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto returned = std::make_shared<std::atomic<bool>>(false);
    {
        auto worker = std::make_unique<CWorkerThread>("CTestDevice");
        // Both captures are copies, because the body goes on after the worker object and this
        // block are gone.
        ASSERT_TRUE(worker->Start([released, returned](std::stop_token stop) {
            released.wait();
            // The owner is gone: only the token and what the body owns are touched.
            if (stop.stop_requested()) returned->store(true);
        }));
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(worker->Stop(), StopResult::Abandoned);
        const auto waited = std::chrono::steady_clock::now() - before;
        // The lower bound shows that Stop gave the thread its full limit before leaving it; the
        // two seconds above it allow for a busy machine.
        EXPECT_GE(waited, CWorkerThread::kJoinLimit);
        EXPECT_LT(waited, CWorkerThread::kJoinLimit + 2s);
        EXPECT_TRUE(worker->IsAbandoned());
        EXPECT_EQ(worker->Stop(), StopResult::NotRunning);
    }
    // Read after the worker has been destroyed, so the single message also covers the second Stop
    // and the destructor.
    const std::string text = sink.DebugText();
    EXPECT_EQ(Count(text, "CTestDevice> a worker thread did not stop within 1000 ms"), 1u) << text;
    // Lets the detached thread finish, and the wait below confirms that its token still works
    // without the owner.
    release->set_value();
    for (int i = 0; i < 2000 && !returned->load(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(returned->load());
}

TEST(WorkerThread, AWorkerThatDeletesItsOwnerIsJoinedByAnotherThread) {
    auto worker = std::make_unique<CWorkerThread>("CTest");
    std::promise<StopResult> result;
    std::promise<void> finished;
    // Holds the body back until Start has returned, since the body deletes the object that Start
    // was called on.
    std::atomic<bool> go{false};
    ASSERT_TRUE(worker->Start([&](std::stop_token stop) {
        while (!go) std::this_thread::yield();
        // As a send that deletes the component: its destructor stops the worker on this thread.
        result.set_value(worker->Stop());
        // A thread cannot join itself, so Stop has left the join to another thread and the object
        // can be deleted from inside its own body. The token shares its state with the stop source
        // and stays valid afterwards.
        worker.reset();
        EXPECT_TRUE(stop.stop_requested());
        finished.set_value();
    }));
    go = true;
    EXPECT_EQ(result.get_future().get(), StopResult::JoinedElsewhere);
    // The body uses locals of this test by reference, so the test must not return before the
    // body's last step.
    finished.get_future().wait();
}

TEST(WorkerThread, ABodyThatThrowsIsReportedOnceAndCountsAsEnded) {
    CapturingMessageSink sink;
    CWorkerThread worker("CTest");
    // An exception leaving a thread's function would end the whole process, so the worker has to
    // catch it and turn it into a message.
    ASSERT_TRUE(worker.Start([](std::stop_token) { throw std::runtime_error("device lost"); }));
    EXPECT_EQ(worker.Stop(), StopResult::Joined);
    EXPECT_EQ(Count(sink.DebugText(), "CTest> a worker thread ended with an exception: device lost"), 1u)
        << sink.DebugText();
}

// The inner block ends while the body still loops. That sawStop is true right after it shows that
// the destructor both requested the stop and waited for the thread.
TEST(WorkerThread, AWorkerDestroyedUnstoppedIsReportedAndStopped) {
    CapturingMessageSink sink;
    std::atomic<bool> sawStop{false};
    {
        CWorkerThread worker("CTest");
        ASSERT_TRUE(worker.Start([&](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
            sawStop = true;
        }));
    }
    EXPECT_TRUE(sawStop);
    EXPECT_NE(sink.DebugText().find("CWorkerThread::~CWorkerThread> the worker was stopped"), std::string::npos);
}

// The first worker meets a lock that the test holds and leaves empty-handed once told to; the
// second finds the lock free and takes it.
TEST(WorkerThread, LockOrGiveUpWaitsForTheLockOrGivesUpWhenAskedTo) {
    CMutex lock;
    CSingleLock held(&lock, true);
    std::atomic<bool> giveUp{false};
    std::promise<bool> taken;
    CWorkerThread worker("CTest");
    ASSERT_TRUE(worker.Start([&](std::stop_token) {
        taken.set_value(CWorkerThread::LockOrGiveUp(lock, [&] { return giveUp.load(); }));
    }));
    // Gives the worker time to reach the held lock, so that giving up is tried during the wait and
    // not before it.
    std::this_thread::sleep_for(20ms);
    giveUp = true;
    EXPECT_FALSE(taken.get_future().get());
    EXPECT_EQ(worker.Stop(), StopResult::Joined);

    held.Unlock();
    CWorkerThread second("CTest");
    std::promise<bool> secondTaken;
    ASSERT_TRUE(second.Start([&](std::stop_token) {
        const bool got = CWorkerThread::LockOrGiveUp(lock, [] { return false; });
        // A true result means the calling thread now holds the lock and has to release it itself;
        // after false there is nothing to release.
        if (got) lock.Unlock();
        secondTaken.set_value(got);
    }));
    EXPECT_TRUE(secondTaken.get_future().get());
    second.Stop();
}

TEST(WorkerSet, StopAllStopsEveryWorkerWithinOneLimitAndRefusesNewOnesUntilReopened) {
    CapturingMessageSink sink;
    CWorkerSet set("CTest");
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // These three ignore their token, so they will be abandoned and go on after StopAll; each
    // keeps its own copy of the future.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(set.Start([released](std::stop_token) { released.wait(); }));
    ASSERT_TRUE(set.Start([](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    }));
    EXPECT_EQ(set.RunningCount(), 4u);
    const auto before = std::chrono::steady_clock::now();
    set.StopAll();
    // The limit is shared by the group. With a limit of 1000 ms the bound is 3 s, which three
    // separate waits of a second each would already miss.
    EXPECT_LT(std::chrono::steady_clock::now() - before, CWorkerThread::kJoinLimit + 2s);
    EXPECT_EQ(set.AbandonedCount(), 3u);
    // Abandoned workers no longer count as running, although their threads are still blocked at
    // this point.
    EXPECT_EQ(set.RunningCount(), 0u);
    EXPECT_FALSE(set.Start([](std::stop_token) {}));
    set.Reopen();
    EXPECT_TRUE(set.Start([](std::stop_token) {}));
    release->set_value();
}
