/*
 * Gives each thread a queue of posted messages, a quit request and timers, and lets other threads
 * find it through a process-wide registry. Posting looks up the target there, appends under that
 * queue's mutex and wakes its reader. GetMessage alternates Peek and Wait until a message turns
 * up. Timers are never queued: Peek makes up their message from the due time. Two replaceable
 * hooks tie in windows, one naming the thread that owns a window, the other receiving dispatched
 * messages.
 */
#include "platform/win32/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/win32/Time.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPostedMessageLimit = 10000;
constexpr UINT kMinimumElapseMs = 10;
constexpr UINT kMaximumElapseMs = 0x7FFFFFFF;

struct MessageFilter {
    HWND hwnd;
    UINT min;
    UINT max;

    // A null window in the filter accepts everything, whereas -1 accepts just messages whose own
    // window is null.
    bool AcceptsWindow(HWND window) const {
        if (!hwnd) return true;
        if (reinterpret_cast<INT_PTR>(hwnd) == -1) return window == nullptr;
        return window == hwnd;
    }
    bool AcceptsNumber(UINT message) const {
        // WM_QUIT passes every range, so a loop reading a narrow range still learns that it should
        // end.
        return (min == 0 && max == 0) || message == WM_QUIT || (message >= min && message <= max);
    }
    bool Accepts(const MSG& msg) const { return AcceptsWindow(msg.hwnd) && AcceptsNumber(msg.message); }
};

// One running timer, known by window and id together; due moves forward as its messages are
// removed.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    Clock::duration elapse;
    TIMERPROC proc;
    Clock::time_point due;
    std::uint64_t order;  // creation order, breaks ties between timers due at the same moment
};

// State falls in two groups: messages and the quit request are shared under m_mutex, while timers
// and their clock belong to the owning thread and take no lock. Calling a timer method from
// another thread would be a data race.
class ThreadQueue {
public:
    // Any thread.
    bool Post(const MSG& msg) {
        {
            std::lock_guard lock(m_mutex);
            if (m_messages.size() >= kPostedMessageLimit) return false;
            m_messages.push_back(msg);
        }
        // One wake-up is enough because just the owning thread ever waits here. Notifying after
        // the lock is released spares it from waking into a held mutex.
        m_wake.notify_one();
        return true;
    }

    // The rest belongs to the owning thread.
    void RequestQuit(int exitCode) {
        // No notify is needed: the owning thread makes this call, so it cannot be asleep in Wait
        // meanwhile.
        std::lock_guard lock(m_mutex);
        m_quitRequested = true;
        m_quitCode = exitCode;
    }

    bool Peek(MSG* out, const MessageFilter& filter, bool remove) {
        {
            std::lock_guard lock(m_mutex);
            // Takes the oldest match, which need not be the front; messages the filter rejects
            // keep their place.
            const auto posted = std::find_if(m_messages.begin(), m_messages.end(),
                                             [&](const MSG& msg) { return filter.Accepts(msg); });
            if (posted != m_messages.end()) {
                *out = *posted;
                if (remove) m_messages.erase(posted);
                return true;
            }
            // The quit message has no window, so a filter for one particular window holds it back
            // until a wider read. It waits behind matching posted messages, and a second request
            // before it is read merely replaces the exit code.
            if (m_quitRequested && filter.AcceptsWindow(nullptr)) {
                *out = {nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, GetTickCount()};
                if (remove) m_quitRequested = false;
                return true;
            }
        }
        // Timers are read outside the lock, since posting threads never touch them.
        if (!filter.AcceptsNumber(WM_TIMER)) return false;
        const Clock::time_point now = Now();
        Timer* timer = EarliestTimer(filter);
        if (!timer || timer->due > now) return false;
        *out = {timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc), GetTickCount()};
        // Periods missed while nobody read the queue are skipped, not delivered later.
        if (remove) timer->due += timer->elapse * ((now - timer->due) / timer->elapse + 1);
        // Removal has moved due to the first period after now. With a 10 ms period, due at 100 and
        // read at 135, 35 / 10 + 1 = 4 periods are added, giving 140. Without removal the timer
        // stays due and is reported again.
        return true;
    }

    // Returns when a message the filter accepts may be waiting: one posted, a quit request, or the
    // earliest accepted timer falling due.
    void Wait(const MessageFilter& filter) {
        // The pointer stays valid through the wait because the thread that could change the timers
        // is the one waiting.
        const Timer* timer = filter.AcceptsNumber(WM_TIMER) ? EarliestTimer(filter) : nullptr;
        std::unique_lock lock(m_mutex);
        // Must agree with the first two checks in Peek. If it were true for something Peek
        // rejects, GetMessage would spin; if false for something Peek accepts, it would sleep on.
        const auto ready = [&] {
            if (m_quitRequested && filter.AcceptsWindow(nullptr)) return true;
            return std::any_of(m_messages.begin(), m_messages.end(),
                               [&](const MSG& msg) { return filter.Accepts(msg); });
        };
        if (timer && m_heldNow) {
            // A held clock moves only when told: a timer falls due now or not by waiting.
            if (timer->due > *m_heldNow) m_wake.wait(lock, ready);
        } else if (timer) {
            // Returns at the due time even if nothing was posted; the caller's next Peek then
            // produces the timer message.
            m_wake.wait_until(lock, timer->due, ready);
        } else {
            m_wake.wait(lock, ready);
        }
    }

    void HoldClock(bool hold) {
        // Repeating the current state does nothing; otherwise a second hold would jump the held
        // clock to the real time.
        if (hold == m_heldNow.has_value()) return;
        if (hold) {
            m_heldNow = Clock::now();
            return;
        }
        // What each timer had left on the held clock it keeps on the real one.
        const Clock::duration shift = Clock::now() - *m_heldNow;
        // Example: held at 1010 with a timer due at 1030, 20 are left. Released at real time 5000,
        // the shift is 3990 and the timer falls due at 5020.
        for (Timer& timer : m_timers) timer.due += shift;
        m_heldNow.reset();
    }
    void AdvanceClock(Clock::duration by) {
        if (m_heldNow) *m_heldNow += by;
    }

    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
        const Clock::duration elapse =
            std::chrono::milliseconds(std::clamp(elapseMs, kMinimumElapseMs, kMaximumElapseMs));
        // With neither window nor id there is nothing to replace, so a new timer is made each
        // time.
        Timer* existing = (hwnd || id) ? FindTimer(hwnd, id) : nullptr;
        if (existing) {
            existing->elapse = elapse;
            existing->proc = proc;
            // Replacing restarts the full period but keeps the original creation order for ties.
            existing->due = Now() + elapse;
        } else {
            // A windowless id that matched no timer is discarded, so the caller must use the
            // returned one.
            if (!hwnd) id = NewWindowlessTimerId();
            m_timers.push_back({hwnd, id, elapse, proc, Now() + elapse, m_nextTimerOrder++});
        }
        // The answer is 1 so that it isn't zero, but the timer is stored under id 0, which its
        // messages carry and KillTimer expects.
        if (hwnd && id == 0) return 1;
        return id;
    }

    bool KillTimer(HWND hwnd, UINT_PTR id) {
        const auto timer = std::find_if(m_timers.begin(), m_timers.end(),
                                        [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (timer == m_timers.end()) return false;
        // Erasing moves later timers in the vector, so a Timer pointer must not be kept across
        // this call.
        m_timers.erase(timer);
        return true;
    }

private:
    Clock::time_point Now() const { return m_heldNow ? *m_heldNow : Clock::now(); }

    Timer* FindTimer(HWND hwnd, UINT_PTR id) {
        for (Timer& timer : m_timers)
            if (timer.hwnd == hwnd && timer.id == id) return &timer;
        return nullptr;
    }

    Timer* EarliestTimer(const MessageFilter& filter) {
        Timer* earliest = nullptr;
        for (Timer& timer : m_timers) {
            // Checks the window alone; callers have already checked that the filter lets WM_TIMER
            // through.
            if (!filter.AcceptsWindow(timer.hwnd)) continue;
            if (!earliest || timer.due < earliest->due ||
                (timer.due == earliest->due && timer.order < earliest->order))
                earliest = &timer;
        }
        return earliest;
    }

    // Unique across threads: the central tickers look windowless timers up by id alone.
    static UINT_PTR NewWindowlessTimerId() {
        static std::atomic<UINT_PTR> lastId{0};
        UINT_PTR id;
        // Skips 0 should the counter wrap, since 0 means "no id" to SetTimer.
        do id = lastId.fetch_add(1) + 1;
        while (id == 0);
        return id;
    }

    std::mutex m_mutex;  // guards the posted messages and the quit request
    std::condition_variable m_wake;
    std::deque<MSG> m_messages;
    bool m_quitRequested = false;
    int m_quitCode = 0;

    std::vector<Timer> m_timers;
    std::uint64_t m_nextTimerOrder = 0;
    std::optional<Clock::time_point> m_heldNow;  // the timers' clock while a test holds it
};

// Maps thread ids to queues. Find hands out a shared reference, so the registry's lock is released
// before the queue's own lock is taken.
class QueueRegistry {
public:
    void Add(DWORD threadId, std::shared_ptr<ThreadQueue> queue) {
        std::lock_guard lock(m_mutex);
        m_queues[threadId] = std::move(queue);
    }
    void Remove(DWORD threadId) {
        std::lock_guard lock(m_mutex);
        m_queues.erase(threadId);
    }
    std::shared_ptr<ThreadQueue> Find(DWORD threadId) {
        std::lock_guard lock(m_mutex);
        const auto found = m_queues.find(threadId);
        return found == m_queues.end() ? nullptr : found->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> m_queues;
};

QueueRegistry& Registry() {
    static QueueRegistry registry;
    return registry;
}

// The calling thread's queue, registered for posters while the thread lives. Posters hold shared
// references, so a post racing with the thread's end lands in a queue nobody reads, never in freed
// memory.
class QueueOfThisThread {
public:
    QueueOfThisThread() : m_threadId(GetCurrentThreadId()), m_queue(std::make_shared<ThreadQueue>()) {
        Registry().Add(m_threadId, m_queue);
    }
    ~QueueOfThisThread() { Registry().Remove(m_threadId); }
    QueueOfThisThread(const QueueOfThisThread&) = delete;
    QueueOfThisThread& operator=(const QueueOfThisThread&) = delete;

    ThreadQueue& Queue() const { return *m_queue; }

private:
    DWORD m_threadId;
    std::shared_ptr<ThreadQueue> m_queue;
};

ThreadQueue& CurrentQueue() {
    // Built on the thread's first call, which registers the queue; destroyed at thread end, which
    // removes it.
    thread_local QueueOfThisThread holder;
    return holder.Queue();
}

std::atomic<DWORD (*)(HWND)> g_windowThreadResolver{nullptr};
std::atomic<LRESULT (*)(const MSG&)> g_windowDispatcher{nullptr};

BOOL PostToThread(DWORD threadId, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Creates the caller's queue first, so a thread posting to its own id succeeds even as its
    // first call.
    CurrentQueue();
    const std::shared_ptr<ThreadQueue> queue = Registry().Find(threadId);
    if (!queue) return FALSE;
    return queue->Post({hwnd, message, wParam, lParam, GetTickCount()}) ? TRUE : FALSE;
}

}  // namespace

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostToThread(threadId, nullptr, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Loaded once, so the null check and the call see the same function even if the hook is
    // replaced in between.
    DWORD (*resolver)(HWND) = g_windowThreadResolver.load();
    if (hwnd && resolver) {
        const DWORD owner = resolver(hwnd);
        if (owner == 0) return FALSE;
        return PostToThread(owner, hwnd, message, wParam, lParam);
    }
    return CurrentQueue().Post({hwnd, message, wParam, lParam, GetTickCount()}) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) { CurrentQueue().RequestQuit(exitCode); }

BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT removeFlags) {
    if (!msg) return FALSE;
    return CurrentQueue().Peek(msg, {filter, min, max}, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max) {
    if (!msg) return FALSE;
    ThreadQueue& queue = CurrentQueue();
    const MessageFilter messageFilter{filter, min, max};
    while (!queue.Peek(msg, messageFilter, true)) queue.Wait(messageFilter);
    // The quit message has been removed by now; its exit code is in wParam.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // The procedure runs after Peek has finished with the timers, so it may set or kill timers
        // itself, including its own. It receives the current tick count, not the message's time.
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    LRESULT (*dispatcher)(const MSG&) = g_windowDispatcher.load();
    return dispatcher ? dispatcher(*msg) : 0;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    return CurrentQueue().SetTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) { return CurrentQueue().KillTimer(hwnd, id) ? TRUE : FALSE; }

void HoldThreadTimerClock(bool hold) { CurrentQueue().HoldClock(hold); }

void AdvanceThreadTimerClock(DWORD ms) { CurrentQueue().AdvanceClock(std::chrono::milliseconds(ms)); }

void SetWindowThreadResolver(DWORD (*resolver)(HWND hwnd)) { g_windowThreadResolver.store(resolver); }

void SetWindowDispatcher(LRESULT (*dispatcher)(const MSG& msg)) { g_windowDispatcher.store(dispatcher); }
