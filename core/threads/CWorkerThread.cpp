/*
 * Runs a component's body on a thread of its own and bounds the wait for its end. Start passes the
 * body a stop token; once the body has returned or thrown, the thread sets hasEnded in a State it
 * shares with the worker object. Stop requests the end, then joins if that flag comes up in time
 * and detaches if not. Called on the worker itself, it hands the thread to the reaper instead.
 */
#include "core/threads/CWorkerThread.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>

#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "platform/win32/ThreadRoles.h"

namespace {

// Passed to each try of LockOrGiveUp, which asks giveUp between tries, so a larger value makes a
// waiting worker slower to notice a stop.
constexpr DWORD kLockPollMs = 5;

void ReportWorker(const char* owner, const char* what) {
    char text[512];
    std::snprintf(text, sizeof text, "%s> %s\r\n", owner, what);
    OutputDebugString(text);
}

// Joins the workers that were stopped from their own thread, once each has returned. Made on first
// use and never deleted: its thread serves until the process ends.
class WorkerReaper {
public:
    static WorkerReaper& Get() {
        static WorkerReaper* reaper = new WorkerReaper;
        return *reaper;
    }

    // The caller is still running on the thread it hands over, so this only queues it. The flag is
    // tested under the mutex, so two first callers cannot both start a serving thread.
    void Hand(std::thread thread) {
        {
            std::lock_guard lock(m_mutex);
            m_threads.push_back(std::move(thread));
            if (!m_started) {
                m_started = true;
                std::thread([this] { Serve(); }).detach();
            }
        }
        m_wake.notify_one();
    }

private:
    void Serve() {
        const EngineThreadScope role("the worker reaper");
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_threads.empty(); });
            std::thread thread = std::move(m_threads.front());
            m_threads.pop_front();
            // Released for the join: the thread may still be on its way out of its body, and
            // others must be able to hand theirs over meanwhile.
            lock.unlock();
            thread.join();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::thread> m_threads;
    bool m_started = false;
};

}  // namespace

// Shared by the worker object and its thread, so an abandoned thread still has it after the object
// is gone.
struct CWorkerThread::State {
    std::string threadName;
    std::mutex mutex;
    std::condition_variable ended;
    bool hasEnded = false;
};

CWorkerThread::CWorkerThread(const char* owner) : m_owner(owner), m_state(std::make_shared<State>()) {
    m_state->threadName = std::string("a worker thread of ") + owner;
}

CWorkerThread::~CWorkerThread() {
    if (m_thread.joinable()) {
        ReportWorker("CWorkerThread::~CWorkerThread", "the worker was stopped (it was not: it is stopped now)");
        Stop();
    }
}

bool CWorkerThread::Start(Body body) {
    if (m_started || !body) return false;
    try {
        m_thread = std::thread([state = m_state, body = std::move(body), token = m_stop.get_token(),
                                owner = m_owner]() mutable {
            const EngineThreadScope role(state->threadName.c_str());
            // An exception leaving a thread's function would terminate the process, so it is
            // reported here and the worker then counts as ended.
            try {
                body(std::move(token));
            } catch (const std::exception& error) {
                char text[256];
                std::snprintf(text, sizeof text, "a worker thread ended with an exception: %s", error.what());
                ReportWorker(owner, text);
            } catch (...) {
                ReportWorker(owner, "a worker thread ended with an exception");
            }
            // Destroyed here, on this thread, while the owner may still wait for it.
            body = nullptr;
            {
                std::lock_guard lock(state->mutex);
                state->hasEnded = true;
            }
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        // m_started is still false, so a later Start may try again.
        return false;
    }
    m_started = true;
    return true;
}

void CWorkerThread::RequestStop() { m_stop.request_stop(); }

CWorkerThread::StopResult CWorkerThread::Stop(std::chrono::milliseconds limit) {
    m_stop.request_stop();
    if (!m_thread.joinable()) return StopResult::NotRunning;
    // A thread that joins itself would deadlock. The move leaves m_thread empty, so a second Stop
    // answers NotRunning and the destructor has nothing to stop.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        WorkerReaper::Get().Hand(std::move(m_thread));
        return StopResult::JoinedElsewhere;
    }
    bool ended;
    {
        // std::thread has no timed join, so the wait is on the flag; a body that ended earlier
        // passes at once.
        std::unique_lock lock(m_state->mutex);
        ended = m_state->ended.wait_for(lock, limit, [this] { return m_state->hasEnded; });
    }
    if (ended) {
        m_thread.join();
        return StopResult::Joined;
    }
    // Destroying a joinable std::thread terminates the process, hence the detach; the thread's own
    // reference keeps State alive.
    m_thread.detach();
    m_abandoned = true;
    char text[160];
    std::snprintf(text, sizeof text, "a worker thread did not stop within %lld ms; it is left running detached",
                  static_cast<long long>(limit.count()));
    ReportWorker(m_owner, text);
    return StopResult::Abandoned;
}

bool CWorkerThread::HasEnded() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->hasEnded;
}

bool CWorkerThread::IsOnWorkerThread() const { return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id(); }

bool CWorkerThread::TryLockForPoll(CSyncObject& lock) { return lock.Lock(kLockPollMs); }

void CWorkerThread::UnlockAfterPoll(CSyncObject& lock) { lock.Unlock(); }
