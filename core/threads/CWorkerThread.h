#pragma once
// The one way the engine starts a thread of its own for a component: a worker that runs a body
// with a stop token. Stop asks the body to end and waits a bounded time for it. A worker that does
// not end in time (a driver's read that never returns) is left running detached, reported once and
// marked, so the host is never held. A worker stopped from its own thread (its send deleted its
// component) is not joined by itself: another thread joins it once it has returned.
//
// The body gets its token by value. After every blocking call it checks the token before it
// touches its owner: once the worker was abandoned or stopped from its own thread, the owner may be
// gone. Start and Stop are called by the owner, one call at a time.
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

class CSyncObject;

class CWorkerThread {
public:
    static constexpr std::chrono::milliseconds kJoinLimit{1000};
    using Body = std::function<void(std::stop_token)>;

    enum class StopResult {
        NotRunning,  // never started, or stopped before
        Joined,
        Abandoned,         // did not end within the limit: detached
        JoinedElsewhere,   // stopped from its own thread: another thread joins it
    };

    // owner: the class messages name ("CInstTriggerThread"); a literal, or text that outlives the
    // worker.
    explicit CWorkerThread(const char* owner);
    // The worker must have been stopped (or never started); one that was not is reported and
    // stopped here.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Runs the body on a thread of its own; false, running nothing, when no thread can be made or
    // the worker was started before.
    bool Start(Body body);
    // Asks the body to stop and returns at once.
    void RequestStop();
    // Asks the body to stop and waits for it at most the limit.
    StopResult Stop(std::chrono::milliseconds limit = kJoinLimit);

    // The body has returned.
    bool HasEnded() const;
    // Stop gave up on it: it may still run, detached.
    bool IsAbandoned() const { return m_abandoned; }
    bool IsOnWorkerThread() const;

    // Takes the lock, polling, until it is free or giveUp() answers true (asked between tries):
    // the one who would stop a waiting worker may hold that lock itself. A lock taken while giveUp()
    // turned true is given back. True when the caller holds the lock.
    template <typename GiveUp>
    static bool LockOrGiveUp(CSyncObject& lock, GiveUp giveUp) {
        for (;;) {
            if (TryLockForPoll(lock)) {
                if (!giveUp()) return true;
                UnlockAfterPoll(lock);
                return false;
            }
            if (giveUp()) return false;
        }
    }

private:
    struct State;
    static bool TryLockForPoll(CSyncObject& lock);
    static void UnlockAfterPoll(CSyncObject& lock);

    const char* m_owner;
    std::shared_ptr<State> m_state;
    std::stop_source m_stop;
    std::thread m_thread;
    bool m_started = false;
    bool m_abandoned = false;
};
