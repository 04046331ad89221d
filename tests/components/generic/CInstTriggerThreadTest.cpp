/*
 * Exercises a component that answers each trigger by starting a worker thread, which sends from
 * output 0 once it holds the audio mutex. The fixture links that output to a recording sink; the
 * tests trigger the component from their own thread, then wait for or snapshot what the workers
 * delivered. A test that holds AudioMutex keeps its workers parked before their send, which makes
 * the state between start and send observable. The stopping tests cover deletion, detached links
 * and a removal made from inside a worker's own send.
 */
#include "components/generic/CInstTriggerThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

// Records each trigger from the workers with its thread and whether the audio mutex was held.
class ThreadSafeTriggerSink : public ScriptedComponent {
public:
    struct Sent {
        TriggerId id;
        std::thread::id thread;
        bool audioMutexHeld;
    };
    using ScriptedComponent::ScriptedComponent;
    // Runs on the sending worker's thread, so the record is made under the sink's own mutex. The
    // notify comes after that lock is released, so a woken waiter can take it at once.
    void L2R_TriggerId(TriggerId id, WORD) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The audio mutex has to be queried here: asked later from the test thread, it would
            // report on the test thread instead of the sender.
            sent.push_back({id, std::this_thread::get_id(), AudioMutex.IsHeldByCurrentThread()});
        }
        arrived.notify_all();
    }
    // Hands out a copy made under the lock, so a test can walk the records while workers may still
    // be adding to them.
    std::vector<Sent> Snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    // The predicate also counts sends that arrived before the call, so none is missed; false means
    // 20 seconds passed first. Do not call it while holding AudioMutex, because the workers need
    // that mutex to send.
    bool WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(20), [&] { return sent.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Sent> sent;
};

class TriggerThread : public GenericComponentTest {
protected:
    TriggerThread() {
        worker = Make<CInstTriggerThread>(262);
        sink = static_cast<ThreadSafeTriggerSink*>(
            root()->GetContents().AddComponent(std::make_unique<ThreadSafeTriggerSink>(&synth, root())));
        sink->AddInput(kTrigger);
        ConnectAndNotify(*root(), OutputOf(*worker, 0), sink->In(0));
        sink->sent.clear();  // the link's own trigger
    }
    // RemoveComponent hands back the ownership and the reset destroys the component at once. The
    // worker pointer dangles afterwards, so tests look only at the sink from then on.
    void Delete() { root()->GetContents().RemoveComponent(worker).reset(); }

    CInstTriggerThread* worker = nullptr;
    ThreadSafeTriggerSink* sink = nullptr;
};

TEST_F(TriggerThread, EachTriggerStartsAWorkerThatSendsItsOwnFreshIdUnderTheAudioMutex) {
    {
        // Both workers wait for the mutex, so both threads are alive at once.
        CSingleLock audio(&AudioMutex, true);
        // Both triggers carry the same id 5, so two different ids at the sink can only come from
        // ids made for each send.
        worker->L2R_TriggerId(5, 0);
        worker->L2R_TriggerId(5, 0);
        EXPECT_EQ(worker->RunningWorkerCount(), 2u);
    }
    ASSERT_TRUE(sink->WaitFor(2));
    const auto sent = sink->Snapshot();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].id, sent[1].id);
    EXPECT_NE(sent[0].id, 5u) << "the incoming id is not passed on";
    EXPECT_NE(sent[0].thread, sent[1].thread);
    for (const auto& s : sent) {
        EXPECT_NE(s.thread, std::this_thread::get_id());
        EXPECT_TRUE(s.audioMutexHeld);
    }
}

TEST_F(TriggerThread, LinkingTheInputStartsNothing) {
    auto* source = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    source->AddOutput(kTrigger);
    ConnectAndNotify(*root(), source->Out(0), InputOf(*worker, 0));
    EXPECT_EQ(worker->RunningWorkerCount(), 0u);
    Delete();
    // Read after the deletion, when a worker started by the link could no longer send late and go
    // unnoticed.
    EXPECT_TRUE(sink->Snapshot().empty());
}

TEST_F(TriggerThread, DeletingStopsWaitingWorkersAndNothingIsSentAfter) {
    {
        CSingleLock audio(&AudioMutex, true);
        for (int i = 0; i < 50; ++i) worker->L2R_TriggerId(TriggerId(i), 0);
        // Deletes while this thread still holds the mutex the 50 workers wait for. A worker that
        // waited for the mutex unconditionally could never be joined here and the test would hang,
        // so the wait has to be one that a stop can end.
        Delete();
    }
    // Every worker is joined: nothing is left to send.
    EXPECT_TRUE(sink->Snapshot().empty());
}

// The mutex is free here, so how many workers send before the deletion stops the rest depends on
// timing. Anything from 0 to 20 is right; only a change after the deletion is wrong.
TEST_F(TriggerThread, DeletingWhileWorkersRunJoinsThemAll) {
    for (int i = 0; i < 20; ++i) worker->L2R_TriggerId(TriggerId(i), 0);
    Delete();
    const std::size_t sent = sink->Snapshot().size();
    EXPECT_LE(sent, 20u);
    // The workers are joined, so the count is final.
    EXPECT_EQ(sink->Snapshot().size(), sent);
}

TEST_F(TriggerThread, AfterAnUndoneEditorDeleteTriggersStartWorkersAgain) {
    {
        CSingleLock audio(&AudioMutex, true);
        worker->L2R_TriggerId(1, 0);
        // Detaches the component without destroying it, as a delete that can be undone does. The
        // waiting worker has to be stopped by this call, since no destructor runs.
        worker->DetachLinks();
    }
    EXPECT_TRUE(sink->Snapshot().empty());
    worker->ReattachLinks();
    worker->L2R_TriggerId(2, 0);
    // The sink was empty after the detach, so one record is enough to show that trigger 2 started
    // a worker.
    ASSERT_TRUE(sink->WaitFor(1));
}

// Deletes the trigger-thread component in the editor's way (removed, kept for undo) from inside
// the send of its own worker.
class DeletingSink : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    void L2R_TriggerId(TriggerId, WORD) override {
        // The trigger sent by linking this sink arrives while victim is still null and is ignored,
        // as is any send after the first removal.
        if (!victim) return;
        CInstTriggerThread* target = std::exchange(victim, nullptr);
        // The calling worker is still inside the component's send, so the component must outlive
        // this call. Ownership therefore moves to kept instead of being dropped here.
        std::unique_ptr<CInst> removed = target->GetParent()->GetContents().RemoveComponent(target);
        std::lock_guard lock(mutex);
        kept = std::move(removed);
        done.notify_all();
    }
    // Gives the removed component to the test thread, or null if no removal happened within 20
    // seconds.
    std::unique_ptr<CInst> WaitForRemoved() {
        std::unique_lock lock(mutex);
        done.wait_for(lock, std::chrono::seconds(20), [&] { return kept != nullptr; });
        return std::move(kept);
    }

    CInstTriggerThread* victim = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    std::unique_ptr<CInst> kept;
};

TEST_F(TriggerThread, AWorkerWhoseSendDeletesItsComponentIsNotJoinedByItself) {
    auto* deleter = static_cast<DeletingSink*>(
        root()->GetContents().AddComponent(std::make_unique<DeletingSink>(&synth, root())));
    deleter->AddInput(kTrigger);
    ConnectAndNotify(*root(), OutputOf(*worker, 0), deleter->In(0));
    deleter->victim = worker;
    {
        // Two more wait for the mutex: the deleting worker stops them, from its own thread.
        CSingleLock audio(&AudioMutex, true);
        for (int i = 0; i < 3; ++i) worker->L2R_TriggerId(TriggerId(i), 0);
    }
    std::unique_ptr<CInst> removed = deleter->WaitForRemoved();
    ASSERT_NE(removed, nullptr);
    auto* kept = static_cast<CInstTriggerThread*>(removed.get());
    // The removal is announced from inside the send, so the deleting worker still has to return
    // before it stops counting as running. The poll gives it at least two seconds.
    for (int i = 0; i < 2000 && kept->RunningWorkerCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(kept->RunningWorkerCount(), 0u);
    EXPECT_EQ(kept->AbandonedWorkerCount(), 0u);
    // The editor frees it later, on its own thread.
    removed.reset();
}

}  // namespace
