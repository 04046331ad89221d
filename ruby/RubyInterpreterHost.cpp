#include "ruby/RubyInterpreterHost.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/CBitmapPool.h"
#include "core/CInst.h"
#include "core/CPreferences.h"
#include "core/CTimedEventBase.h"
#include "core/IComponentEngine.h"
#include "core/RubyEditCleanup.h"
#include "platform/RunMode.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "ruby/CTimedEventCreateGlobalValue.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyEditRemoval.h"
#include "ruby/RubyStartup.h"

namespace {

thread_local bool t_onRubyThread = false;
constexpr const char* kRubyThreadName = "the Ruby thread";

// Enough for the releases of a busy second without growing on the audio thread.
constexpr std::size_t kReservedReleases = 1024;

// The standard heap keeps its greatest element first, so "greater" is "runs later".
bool RunsLater(const std::unique_ptr<CTimedEventBase>& a, const std::unique_ptr<CTimedEventBase>& b) {
    return TimedEventRunsBefore(*b, *a);
}

void SwitchInterpreterOff(CInst* target) {
    if (IRubyEditComponent* ruby = AsRubyEdit(target)) ruby->SetInterpreterOff(true, true);
}

}  // namespace

bool IsOnRubyThread() { return t_onRubyThread; }

RubyThreadScope::RubyThreadScope() : m_was(t_onRubyThread), m_role(kRubyThreadName) { t_onRubyThread = true; }
RubyThreadScope::~RubyThreadScope() { t_onRubyThread = m_was; }

void ReportNotOnRubyThread(const LockCheckSite& where) { ReportWrongThread(where, kRubyThreadName); }

namespace {

RubyInterpreterHost::Startup& ProcessStartup() {
    static RubyInterpreterHost::Startup startup = LibRubyStartup();
    return startup;
}

}  // namespace

void SetProcessRubyStartup(RubyInterpreterHost::Startup startup) { ProcessStartup() = std::move(startup); }

RubyInterpreterHost& GetRubyInterpreterHost() {
    // Never deleted: the thread serves until the process ends.
    static RubyInterpreterHost* host = [] {
        // Removed Ruby code components wait for the interpreter thread from now on, unless a
        // cleanup of someone else's is in place.
        if (!GetRubyEditCleanup()) SetRubyEditCleanup(&GetRubyEditRemoval());
        return new RubyInterpreterHost(ProcessStartup());
    }();
    return *host;
}

RubyInterpreterHost::RubyInterpreterHost(Startup startup) : m_startup(std::move(startup)) {
    m_toFree.reserve(kReservedReleases);
    m_freeing.reserve(kReservedReleases);
}

RubyInterpreterHost::~RubyInterpreterHost() {
    if (m_threadCreated) {
        m_stopRequested = true;
        m_work.Set();
        pthread_join(m_thread, nullptr);
    }
}

// --- Start

void RubyInterpreterHost::Start() {
    if (m_running.exchange(true)) return;
    m_done.Reset();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    m_threadAlive = true;
    const int created = pthread_create(&m_thread, &attributes, &RubyInterpreterHost::ThreadMain, this);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        // Stays running: every later post fails its idle check.
        m_threadAlive = false;
        AfxMessageBox("Failed to create Ruby interpreter thread");
        return;
    }
    m_threadCreated = true;
    m_done.WaitFor(kStartWaitMs);
}

void* RubyInterpreterHost::ThreadMain(void* argument) {
    static_cast<RubyInterpreterHost*>(argument)->ServeEvents();
    return nullptr;
}

void RubyInterpreterHost::ServeEvents() {
    t_onRubyThread = true;
    const EngineThreadScope role(kRubyThreadName);
    pthread_setname_np(pthread_self(), kThreadName);
    const pid_t self = gettid();
    m_threadId = self;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    if ((nice == -1 && errno != 0) ||
        setpriority(PRIO_PROCESS, self, std::min(nice + kBelowNormalNice, 19)) != 0)
        AfxMessageBox("Failed to set thread priority for Ruby interpreter");
    if (m_startup.begin) m_startup.begin(*this);
    while (!m_stopRequested) {
        DrainQueue();
        m_work.Wait();
        if (m_stopRequested) break;
        m_work.Reset();
    }
    if (m_startup.end) m_startup.end(*this);
    FreeReleasedEvents();
    m_threadAlive = false;
    m_done.Set();
}

// --- Interpreter thread

void RubyInterpreterHost::FreeReleasedEvents() {
    {
        std::lock_guard lock(m_stateLock);
        m_freeing.swap(m_toFree);
    }
    m_freeing.clear();
}

void RubyInterpreterHost::DrainQueue() {
    for (;;) {
        FreeReleasedEvents();
        std::unique_ptr<CTimedEventBase> event;
        {
            std::lock_guard lock(m_stateLock);
            if (m_queue.empty()) {
                if (!m_toFree.empty()) continue;
                m_done.Set();
                break;
            }
            std::pop_heap(m_queue.begin(), m_queue.end(), RunsLater);
            event = std::move(m_queue.back());
            m_queue.pop_back();
            if (!event->deleteOnRubyThread) m_runningEvent = event.get();
            if (event->deleteOnRubyThread && m_abandoned == event.get()) m_abandoned = nullptr;
        }
        if (event->deleteOnRubyThread) continue;
        m_currentComponent = event->GetTarget();
        event->ExecuteOnRubyThread();
        m_currentComponent = nullptr;
        FinishRun(std::move(event));
    }
}

void RubyInterpreterHost::FinishRun(std::unique_ptr<CTimedEventBase> event) {
    Run run{std::move(event), std::move(m_producedEngine), std::move(m_producedGui)};
    m_producedEngine.clear();
    m_producedGui.clear();
    Run abandoned;
    {
        std::lock_guard lock(m_stateLock);
        m_runningEvent = nullptr;
        if (m_abandoned == run.event.get()) {
            // Its poster gave up: the run's leftovers are this thread's to free.
            m_abandoned = nullptr;
            abandoned = std::move(run);
        } else {
            m_finished = std::move(run);
            m_finishedReady = true;
        }
    }
}

void RubyInterpreterHost::AddEngineEvent(std::unique_ptr<CTimedEventBase> event) {
    AssertOnRubyThread();
    if (event) m_producedEngine.push_back(std::move(event));
}

void RubyInterpreterHost::AddGuiEvent(std::unique_ptr<CTimedEventBase> event) {
    AssertOnRubyThread();
    if (event) m_producedGui.push_back(std::move(event));
}

void RubyInterpreterHost::DiscardProducedEvents() {
    AssertOnRubyThread();
    m_producedEngine.clear();
    m_producedGui.clear();
}

CBitmapPool& RubyInterpreterHost::GetCurrentBitmapPool() {
    AssertOnRubyThread();
    static CBitmapPool* const withoutEngine = new CBitmapPool();
    IComponentEngine* synth = m_currentComponent ? m_currentComponent->GetEngine() : nullptr;
    return synth ? synth->GetBitmapPool() : *withoutEngine;
}

CInst* RubyInterpreterHost::GetCurrentComponent() const {
    AssertOnRubyThread();
    return m_currentComponent;
}

bool RubyInterpreterHost::IsCurrentRunGivenUp() const {
    std::lock_guard lock(m_stateLock);
    return m_runningEvent && m_runningEvent == m_abandoned;
}

bool RubyInterpreterHost::HasRunGivenUp() const {
    std::lock_guard lock(m_stateLock);
    return m_abandoned != nullptr;
}

RubyClassObjects& RubyInterpreterHost::GetClassObjects() {
    AssertOnRubyThread();
    return m_classObjects;
}

// --- Posting

void RubyInterpreterHost::PostLock::lock() {
    std::unique_lock lock(m_mutex);
    m_free.wait(lock, [this] { return !m_held; });
    m_held = true;
}

bool RubyInterpreterHost::PostLock::try_lock_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    if (!m_free.wait_until(lock, deadline, [this] { return !m_held; })) return false;
    m_held = true;
    return true;
}

void RubyInterpreterHost::PostLock::unlock() {
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_free.notify_one();
}

double RubyInterpreterHost::GetEventClock() const { return m_eventClock.load(); }

void RubyInterpreterHost::HandToInterpreterThread(std::unique_ptr<CTimedEventBase> event) {
    // Without a live thread no Ruby value exists that the event could hold.
    if (!m_threadAlive || IsOnRubyThread()) return;
    {
        std::lock_guard lock(m_stateLock);
        m_toFree.push_back(std::move(event));
    }
    m_work.Set();
}

void RubyInterpreterHost::Discard(std::unique_ptr<CTimedEventBase> event) {
    if (event && event->deleteOnRubyThread) HandToInterpreterThread(std::move(event));
}

void RubyInterpreterHost::ReleaseEvent(std::unique_ptr<CTimedEventBase> event, bool force) {
    if (!event) return;
    if (!force) Discard(std::move(event));
}

bool RubyInterpreterHost::RunInline(std::unique_ptr<CTimedEventBase> event) {
    // The thread cannot wait for itself: the event runs inside the current run, which keeps its
    // component, and what it produces joins that run's lists.
    if (!event->deleteOnRubyThread) event->ExecuteOnRubyThread();
    return true;
}

bool RubyInterpreterHost::WaitForRun(std::int64_t limitMs) {
    if (limitMs > 0) return m_done.WaitFor(limitMs);
    const std::int32_t timeout = GetPreferences().m_rubyTimeout;
    // A "Ruby timeout" of 0 is no limit, as for the method calls.
    if (IsExportedRunMode() || timeout >= 0) {
        m_done.Wait();
        return true;
    }
    return m_done.WaitFor(-static_cast<std::int64_t>(timeout));
}

bool RubyInterpreterHost::PostEvent(std::unique_ptr<CTimedEventBase> event) {
    if (!event) return false;
    if (!m_running || m_refusing || !GetPreferences().m_rubyInterpreterOn) {
        Discard(std::move(event));
        return false;
    }
    if (IsOnRubyThread()) return RunInline(std::move(event));
    CInst* const target = event->GetTarget();
    // The audio thread of an exported plug-in or program has a block to finish: it waits for the
    // interpreter (the post lock and the idle check) no longer than the idle wait, and for the
    // run no longer than kAudioRunWaitMs. Elsewhere, a poster waits for the lock as long as it takes.
    const bool audio = IsExportedRunMode() && IsAudioThread();
    const auto idleUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleWaitMs);
    // A GUI or host thread that holds the audio mutex for its push lets the audio go on while it
    // waits; the run may itself need the audio mutex.
    std::optional<WaitingScope> waiting;
    if (!IsAudioThread()) waiting.emplace();
    std::unique_lock post(m_postLock, std::defer_lock);
    if (!audio) {
        post.lock();
    } else if (!post.try_lock_until(idleUntil)) {
        SwitchInterpreterOff(target);
        Discard(std::move(event));
        return false;
    }
    event->time = m_eventClock.load();
    m_eventClock.store(event->time + 1.0);
    const std::int64_t idleMs =
        audio ? std::max<std::int64_t>(
                    0, std::chrono::ceil<std::chrono::milliseconds>(idleUntil - std::chrono::steady_clock::now()).count())
              : kIdleWaitMs;
    if (!m_done.WaitFor(idleMs)) {
        SwitchInterpreterOff(target);
        Discard(std::move(event));
        return false;
    }
    const std::int64_t limitMs = audio ? kAudioRunWaitMs : 0;
    const CTimedEventBase* const posted = event.get();
    {
        std::lock_guard lock(m_stateLock);
        m_finishedReady = false;
        m_queue.push_back(std::move(event));
        std::push_heap(m_queue.begin(), m_queue.end(), RunsLater);
        m_done.Reset();
    }
    m_work.Set();
    bool completed = WaitForRun(limitMs);
    Run run;
    {
        std::lock_guard lock(m_stateLock);
        // A run that ended just as the wait ran out still counts.
        if (!completed) completed = m_finishedReady || m_done.IsSet();
        if (completed) {
            run = std::move(m_finished);
            m_finishedReady = false;
        } else {
            m_abandoned = posted;
        }
    }
    if (!completed) {
        SwitchInterpreterOff(target);
        if (limitMs > 0 && m_startup.stop) m_startup.stop(*this);
        return false;
    }
    run.event.reset();
    PassOn(target, run);
    return true;
}

void RubyInterpreterHost::PassOn(CInst* target, Run& run) {
    IComponentEngine* const synth = target ? target->GetEngine() : nullptr;
    if (synth) {
        for (std::unique_ptr<CTimedEventBase>& event : run.engineEvents) synth->PostTimedEvent(std::move(event));
        for (std::unique_ptr<CTimedEventBase>& event : run.guiEvents) synth->PostGuiTimedEvent(std::move(event));
        return;
    }
    // They hold Ruby values; nothing wants them without an engine.
    for (TimedEvents* list : {&run.engineEvents, &run.guiEvents}) {
        for (std::unique_ptr<CTimedEventBase>& event : *list) {
            event->deleteOnRubyThread = true;
            HandToInterpreterThread(std::move(event));
        }
    }
}

bool RubyInterpreterHost::PostCreateGlobalValue(RubyValue* holder, std::int16_t kind) {
    auto event = std::make_unique<CTimedEventCreateGlobalValue>();
    event->kind = kind;
    event->holder = holder;
    return PostEvent(std::move(event));
}
