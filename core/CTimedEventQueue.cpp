#include "core/CTimedEventQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventMIDI.h"
#include "core/ITimedEventQueueHost.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/ThreadRoles.h"
#include "platform/win32/Time.h"
#include "core/IAudioOutputSection.h"

namespace {

constexpr std::int16_t kRubyEditType = 1110;
constexpr std::chrono::milliseconds kTimerPeriod{10};
// Blocks this recent mean the audio path is dispatching.
constexpr DWORD kAudioQuietMs = 1000;

// The standard heap keeps its greatest element first, so "greater" is "runs later".
bool RunsLater(const std::unique_ptr<CTimedEventBase>& a, const std::unique_ptr<CTimedEventBase>& b) {
    return TimedEventRunsBefore(*b, *a);
}

std::atomic<int> g_timerHolds{0};

}  // namespace

CTimedEventQueue::CTimedEventQueue(ITimedEventQueueHost& host)
    : m_host(host), m_lastAudioTime(timeGetTime()), m_lastTimerTime(m_lastAudioTime) {
    // Room for as many events as one dispatch runs before its runaway rule: an audio block that
    // posts or pops them takes no memory from the system.
    m_engineHeap.reserve(kEventLimit + 1);
    m_guiHeap.reserve(kEventLimit + 1);
    CTimedEventMIDI::ReserveStorage();
    m_timerThread = std::thread([this] { RunTimerThread(); });
}

CTimedEventQueue::~CTimedEventQueue() {
    SetStopping();
    StopTimerThread();
    Clear();
}

void CTimedEventQueue::SetStopping() {
    CSingleLock lock(&m_lock, true);
    m_stopping = true;
}

void CTimedEventQueue::SetAudioRunning(bool running) { m_audioRunning = running; }

// --- Heaps

void CTimedEventQueue::Push(Heap& heap, std::unique_ptr<CTimedEventBase> event) {
    heap.push_back(std::move(event));
    std::push_heap(heap.begin(), heap.end(), RunsLater);
}

std::unique_ptr<CTimedEventBase> CTimedEventQueue::PopFirst(Heap& heap) {
    std::pop_heap(heap.begin(), heap.end(), RunsLater);
    std::unique_ptr<CTimedEventBase> event = std::move(heap.back());
    heap.pop_back();
    return event;
}

void CTimedEventQueue::Post(std::unique_ptr<CTimedEventBase> event) {
    if (!event) return;
    CSingleLock lock(&m_lock, true);
    Push(m_engineHeap, std::move(event));
}

void CTimedEventQueue::PostGui(std::unique_ptr<CTimedEventBase> event) {
    if (!event) return;
    CSingleLock lock(&m_lock, true);
    Push(m_guiHeap, std::move(event));
}

void CTimedEventQueue::PostGuiInOrder(std::unique_ptr<CTimedEventBase> event) {
    if (!event) return;
    CSingleLock lock(&m_lock, true);
    m_guiInOrder.push_back(std::move(event));
}

std::unique_ptr<CTimedEventBase> CTimedEventQueue::PopDue(double t) {
    CSingleLock lock(&m_lock, true);
    if (m_engineHeap.empty() || !(m_engineHeap.front()->time <= t)) return nullptr;
    return PopFirst(m_engineHeap);
}

std::unique_ptr<CTimedEventBase> CTimedEventQueue::PopDueGui(double t) {
    CSingleLock lock(&m_lock, true);
    if (m_guiHeap.empty() || !(m_guiHeap.front()->time < t)) return nullptr;
    return PopFirst(m_guiHeap);
}

// Releasing may hand an event to the Ruby thread, so it happens outside the queue's lock.
void CTimedEventQueue::Release(Heap& events, bool force) {
    for (std::unique_ptr<CTimedEventBase>& event : events) m_host.ReleaseTimedEvent(std::move(event), force);
}

void CTimedEventQueue::Clear() {
    Heap taken;
    {
        CSingleLock lock(&m_lock, true);
        for (Heap* heap : {&m_engineHeap, &m_guiHeap}) {
            while (!heap->empty()) taken.push_back(PopFirst(*heap));
        }
        for (std::unique_ptr<CTimedEventBase>& event : m_guiInOrder) taken.push_back(std::move(event));
        m_guiInOrder.clear();
    }
    Release(taken, false);
}

void CTimedEventQueue::CancelEventsFor(const CInst* component, bool force) {
    Heap cancelled;
    {
        CSingleLock lock(&m_lock, true);
        const auto forComponent = [component](CTimedEventBase& event) {
            return event.GetTarget() == component || (event.output && event.output->IsOwnedBy(component));
        };
        for (Heap* heap : {&m_engineHeap, &m_guiHeap}) {
            // Every component deleted asks: a heap without its events is left as it is, so closing
            // a schematic takes no memory per component.
            if (std::none_of(heap->begin(), heap->end(), [&](const auto& event) { return forComponent(*event); }))
                continue;
            Heap kept;
            kept.reserve(heap->capacity());
            while (!heap->empty()) {
                std::unique_ptr<CTimedEventBase> event = PopFirst(*heap);
                if (forComponent(*event)) {
                    cancelled.push_back(std::move(event));
                } else {
                    kept.push_back(std::move(event));
                }
            }
            // Taken out in order, so the kept events already form a heap.
            *heap = std::move(kept);
        }
        const auto kept = std::stable_partition(m_guiInOrder.begin(), m_guiInOrder.end(),
                                                [&](const auto& event) { return !forComponent(*event); });
        for (auto it = kept; it != m_guiInOrder.end(); ++it) cancelled.push_back(std::move(*it));
        m_guiInOrder.erase(kept, m_guiInOrder.end());
    }
    Release(cancelled, force);
}

// --- Dispatch

void CTimedEventQueue::ExecuteEvent(std::unique_ptr<CTimedEventBase> event, DispatchCount& count, bool engineHeap) {
    if (engineHeap) m_clock.store(event->time, std::memory_order_relaxed);
    event->Execute();
    if (++count.executed > kEventLimit && count.checking) {
        CInst* component = event->GetComponent();
        if (component && component->GetTypeId() == kRubyEditType) {
            m_host.SwitchOffRubyComponent(*component);
            // The GUI dispatcher blames one component per call.
            if (!engineHeap) count.checking = false;
        }
    }
    m_host.ReleaseTimedEvent(std::move(event), false);
}

void CTimedEventQueue::RenderHostFrames(float** outputs, std::int32_t start, std::int32_t frames, bool replace) {
    if (m_host.GetAudioStopCount() == 0) m_host.RenderHostOutput(outputs, start, frames, replace);
}

template <typename Render>
void CTimedEventQueue::DispatchBlock(std::int32_t frames, Render render) {
    AssertOnAudioThread();
    AssertHeld(m_host.GetAudioMutex());
    if (m_stopping) return;
    m_lastAudioTime = timeGetTime();
    const double dt = 1.0 / m_host.GetSampleRate();
    const double blockEnd = GetClock() + frames * dt;
    std::int32_t rendered = 0;
    double frameTime = GetClock();
    DispatchCount count;
    while (std::unique_ptr<CTimedEventBase> event = PopDue(blockEnd)) {
        // Frames before an event go one at a time, so the event lands on its own frame.
        while (rendered < frames && frameTime < event->time) {
            render(rendered, 1);
            ++rendered;
            frameTime += dt;
        }
        ExecuteEvent(std::move(event), count, true);
    }
    if (rendered < frames) render(rendered, frames - rendered);
    m_clock.store(blockEnd, std::memory_order_relaxed);
    m_host.RetireFinishedVoices();
}

void CTimedEventQueue::DispatchHostBlock(float** outputs, std::int32_t first, std::int32_t frames, bool replace) {
    DispatchBlock(frames, [&](std::int32_t start, std::int32_t count) {
        RenderHostFrames(outputs, first + start, count, replace);
    });
}

void CTimedEventQueue::DispatchDeviceBlock(IAudioOutputSection& output, std::int32_t frames, int channels,
                                           bool silent) {
    DispatchBlock(frames, [&](std::int32_t start, std::int32_t count) {
        if (!silent) output.ProcessSamples(start, count, channels, true);
    });
}

bool CTimedEventQueue::AudioPathIsDispatching() const {
    return m_audioRunning && timeGetTime() - m_lastAudioTime < kAudioQuietMs;
}

void CTimedEventQueue::OnTimer() {
    if (m_stopping || AudioPathIsDispatching()) return;
    // The audio mutex keeps a resuming audio block off while the timer dispatches. Polled, so a
    // destructor that runs under the audio mutex can still stop this thread.
    CSingleLock audio(&m_host.GetAudioMutex());
    while (!audio.Lock(0)) {
        if (m_stopRequest) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_stopping || AudioPathIsDispatching()) return;

    // After audio the clock resumes from the last block's end. Compared by difference, as the
    // tick count wraps.
    if (static_cast<std::int32_t>(m_lastTimerTime - m_lastAudioTime) < 0) m_lastTimerTime = m_lastAudioTime;
    const DWORD now = timeGetTime();
    const double t = (now - m_lastTimerTime) * 0.001 + GetClock();
    m_lastTimerTime = now;
    DispatchCount count;
    while (std::unique_ptr<CTimedEventBase> event = PopDue(t)) ExecuteEvent(std::move(event), count, true);
    m_clock.store(t, std::memory_order_relaxed);
}

void CTimedEventQueue::ExecuteGuiEvent(std::unique_ptr<CTimedEventBase> event, DispatchCount& count) {
    // Each event's push holds the engine's locks as a host's entry does; its repaints wait for the
    // flush below.
    CSyncObject* painting = m_host.GetPaintingLock();
    CSingleLock paintingLock(painting, painting != nullptr);
    CMutex* state = m_host.GetStateMutex();
    CSingleLock stateLock(state, state != nullptr);
    const WaitReleasable stateWhileWaiting(state);
    CSingleLock audio(&m_host.GetAudioMutex(), true);
    const WaitReleasable audioWhileWaiting(&m_host.GetAudioMutex());
    ExecuteEvent(std::move(event), count, false);
}

void CTimedEventQueue::DispatchGuiEvents() {
    AssertOnGuiThread();
    if (!m_stopping) {
        DispatchCount count;
        // A local batch: a handler that pumps messages may dispatch again inside this one.
        Heap batch;
        for (;;) {
            {
                CSingleLock lock(&m_lock, true);
                batch.swap(m_guiInOrder);
            }
            if (!batch.empty()) {
                for (std::unique_ptr<CTimedEventBase>& event : batch) ExecuteGuiEvent(std::move(event), count);
                batch.clear();
                continue;
            }
            std::unique_ptr<CTimedEventBase> event = PopDueGui(GetClock());
            if (!event) break;
            ExecuteGuiEvent(std::move(event), count);
        }
    }
    m_host.FlushRedrawQueue();
}

// --- Timer thread

// Absolute deadlines, so the period does not drift by the time each tick takes.
void CTimedEventQueue::RunTimerThread() {
    // Events run here in place of audio blocks: nothing they reach may wait for a user.
    const AudioThreadScope audioThread;
    auto next = std::chrono::steady_clock::now() + kTimerPeriod;
    std::unique_lock<std::mutex> lock(m_timerMutex);
    while (!m_timerWake.wait_until(lock, next, [this] { return m_stopRequest.load(); })) {
        lock.unlock();
        if (g_timerHolds.load() == 0) OnTimer();
        lock.lock();
        next += kTimerPeriod;
        // A tick that overran skips the periods it missed instead of firing them in a burst.
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now + kTimerPeriod;
    }
}

void CTimedEventQueue::HoldTimerThreads() { ++g_timerHolds; }

void CTimedEventQueue::ReleaseTimerThreads() { --g_timerHolds; }

void CTimedEventQueue::StopTimerThread() {
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        m_stopRequest = true;
    }
    m_timerWake.notify_all();
    if (m_timerThread.joinable()) m_timerThread.join();
}
