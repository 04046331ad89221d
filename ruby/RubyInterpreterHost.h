#pragma once
// The one thread that runs Ruby code, and the hand-over of timed events to it. A poster hands over
// one event at a time and waits for its run; the events the run produced for the engine's queues
// are passed on by the poster afterwards, on its own thread.
//
// Locks: the post lock is held by a poster from before its idle check until the produced events
// are passed on, and is taken before the timed-event queue's lock; an audio thread of an exported
// plug-in or program waits for it only as long as its idle wait lasts. The state lock is a leaf; the
// interpreter thread takes only it, never the post lock.
#include <sys/types.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/Sync.h"
#include "platform/win32/ThreadRoles.h"
#include "ruby/ManualResetEvent.h"
#include "ruby/RubyValue.h"

class CBitmapPool;
class CInst;
class CTimedEventBase;

// The Ruby classes that engine objects are wrapped into; nil until their definitions ran.
struct RubyClassObjects {
    RubyValue rubyEdit = kRubyNil;
    RubyValue view = kRubyNil;
    RubyValue bitmap = kRubyNil;
    RubyValue lineFormat = kRubyNil;
    RubyValue pen = kRubyNil;
    RubyValue stringFormat = kRubyNil;
    RubyValue font = kRubyNil;
    RubyValue color = kRubyNil;
    RubyValue midi = kRubyNil;
    RubyValue frame = kRubyNil;
    RubyValue rubyEditConnector = kRubyNil;
};

class RubyInterpreterHost {
public:
    using TimedEvents = std::vector<std::unique_ptr<CTimedEventBase>>;
    // What the interpreter thread does around its service: begin brings the interpreter up before
    // the first event, end runs when the thread is asked to stop. The process host's begin starts
    // libruby (RubyStartup.h); others are free to do anything, or nothing.
    // stop, when set, is called on the poster's thread when an audio thread gives up a run:
    // it asks the interpreter to end that run (IsCurrentRunGivenUp tells which) and must not wait.
    struct Startup {
        std::function<void(RubyInterpreterHost&)> begin;
        std::function<void(RubyInterpreterHost&)> end;
        std::function<void(RubyInterpreterHost&)> stop = {};
    };

    static constexpr std::size_t kThreadStackBytes = 16 * 1024 * 1024;
    // As the system's thread lists show it (at most 15 characters).
    static constexpr const char* kThreadName = "RubyInterpreter";
    static constexpr std::int64_t kStartWaitMs = 20000;
    static constexpr std::int64_t kIdleWaitMs = 10;
    // How long an audio thread of an exported plug-in or program waits for a run, after its idle
    // wait: with it, a post never costs more than a host's block. A run that outlasts it is given
    // up, and the start-up's stop asks the interpreter to end it.
    static constexpr std::int64_t kAudioRunWaitMs = 10;
    // Nice levels above the starter's: about a third of a normal thread's share of a busy processor.
    static constexpr int kBelowNormalNice = 5;

    explicit RubyInterpreterHost(Startup startup);
    // Asks the thread to stop after its current run and joins it; what is still queued is deleted.
    // The process host is never destroyed.
    ~RubyInterpreterHost();
    RubyInterpreterHost(const RubyInterpreterHost&) = delete;
    RubyInterpreterHost& operator=(const RubyInterpreterHost&) = delete;

    // Any thread; once. Returns when the interpreter is ready, or after 20 s.
    void Start();
    // Runs the event on the interpreter thread and waits for it; false when it was refused (not
    // started, Ruby switched off in the preferences), dropped (the thread stayed busy for 10 ms) or
    // given up (the wait of "Ruby timeout" ran out); a dropped or given-up event switches its Ruby
    // code component off. On the interpreter thread itself the event runs at once.
    bool PostEvent(std::unique_ptr<CTimedEventBase> event);
    // Deletes the event, unless it may only be deleted on the interpreter thread and force is false:
    // then the thread deletes it, unrun, at its next wake. Never waits for a run.
    void ReleaseEvent(std::unique_ptr<CTimedEventBase> event, bool force);
    // Kind 0 Float 0.0, 1 an empty Array, 2 an empty Frame, each a garbage-collector root in the
    // holder; any other kind leaves the holder alone.
    bool PostCreateGlobalValue(RubyValue* holder, std::int16_t kind);

    // Interpreter thread, during a run: the events the run produced, for the engine heap and the
    // GUI heap of the target's engine.
    void AddEngineEvent(std::unique_ptr<CTimedEventBase> event);
    void AddGuiEvent(std::unique_ptr<CTimedEventBase> event);
    // Deletes, here, every event the current run produced so far.
    void DiscardProducedEvents();
    // Interpreter thread: the bitmap pool of the current component's engine, else the pool of
    // code without an engine.
    CBitmapPool& GetCurrentBitmapPool();
    CInst* GetCurrentComponent() const;
    // Any thread: the run under way is one its poster gave up (the interpreter may end it).
    bool IsCurrentRunGivenUp() const;
    // Any thread: a poster gave up a run that has not ended yet.
    bool HasRunGivenUp() const;
    RubyClassObjects& GetClassObjects();

    // Any thread: every later post is refused, as before Start. For a process whose interpreter
    // cannot come up.
    void RefusePosts() { m_refusing = true; }

    bool IsRunning() const { return m_running.load(); }
    // The interpreter thread's kernel id; 0 before it runs.
    pid_t GetThreadId() const { return m_threadId.load(); }
    // The stamp the next post gives its event.
    double GetEventClock() const;

private:
    struct Run {
        std::unique_ptr<CTimedEventBase> event;
        TimedEvents engineEvents;
        TimedEvents guiEvents;
    };

    static void* ThreadMain(void* host);
    void ServeEvents();
    void DrainQueue();
    void FinishRun(std::unique_ptr<CTimedEventBase> event);
    void FreeReleasedEvents();
    bool WaitForRun(std::int64_t limitMs);
    bool RunInline(std::unique_ptr<CTimedEventBase> event);
    // Deletes the event here, or on the interpreter thread when it is flagged for that.
    void Discard(std::unique_ptr<CTimedEventBase> event);
    void HandToInterpreterThread(std::unique_ptr<CTimedEventBase> event);
    void PassOn(CInst* target, Run& run);

    Startup m_startup;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_threadAlive{false};
    std::atomic<pid_t> m_threadId{0};
    pthread_t m_thread{};
    bool m_threadCreated = false;

    // A lock an audio thread can wait for with a deadline. Not std::timed_mutex: its timed
    // acquisition uses a clock wait the thread sanitizer does not see.
    class PostLock {
    public:
        void lock();
        bool try_lock_until(std::chrono::steady_clock::time_point deadline);
        void unlock();

    private:
        std::mutex m_mutex;
        std::condition_variable m_free;
        bool m_held = false;
    };

    PostLock m_postLock;
    std::atomic<double> m_eventClock{0.0};  // written under the post lock

    // One wake-up each way per run: the poster sets work and sleeps on done, the thread the reverse.
    ManualResetEvent m_done;
    ManualResetEvent m_work;

    // Under the state lock: the queue, the finished run, the run a poster gave up, the events
    // to free; the done event is set under it, so "idle" always means an empty queue.
    mutable std::mutex m_stateLock;
    TimedEvents m_queue;
    Run m_finished;
    bool m_finishedReady = false;
    const CTimedEventBase* m_abandoned = nullptr;
    const CTimedEventBase* m_runningEvent = nullptr;
    TimedEvents m_toFree;

    // Interpreter thread only.
    TimedEvents m_freeing;
    CInst* m_currentComponent = nullptr;
    TimedEvents m_producedEngine;
    TimedEvents m_producedGui;
    RubyClassObjects m_classObjects;
};

// The process's host, created (not started) on first use with the libruby start-up, or with the
// one set before.
RubyInterpreterHost& GetRubyInterpreterHost();
// Before the process's host is first used: the start-up it runs in place of libruby's. Test
// programs that keep libruby out of their process set one.
void SetProcessRubyStartup(RubyInterpreterHost::Startup startup);

// True on the thread of a host; nothing else may call libruby.
bool IsOnRubyThread();
// For its life, the calling thread counts as the interpreter's: a Ruby thread that Ruby code
// started, running engine code while it holds the interpreter's lock.
class RubyThreadScope {
public:
    RubyThreadScope();
    ~RubyThreadScope();
    RubyThreadScope(const RubyThreadScope&) = delete;
    RubyThreadScope& operator=(const RubyThreadScope&) = delete;

private:
    bool m_was;
    EngineThreadScope m_role;
};
void ReportNotOnRubyThread(const LockCheckSite& where);
inline void AssertOnRubyThread(const LockCheckSite& where = LockCheckSite::current()) {
    if constexpr (QM_THREAD_CHECKS) {
        if (!IsOnRubyThread()) ReportNotOnRubyThread(where);
    } else {
        (void)where;
    }
}
