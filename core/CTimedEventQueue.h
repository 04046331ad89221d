#pragma once
// The engine's timed events: an engine heap run sample-accurately inside audio blocks, or by a
// 10 ms timer thread while no audio runs, and a GUI heap run on the GUI thread. The queue owns the
// event clock. Lock order: the audio mutex before the queue's lock; the queue's lock is never held
// while an event runs.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

class CInst;
class CTimedEventBase;
class IAudioOutputSection;
class ITimedEventQueueHost;

class CTimedEventQueue {
public:
    // Events per dispatch call before a flooding Ruby component is switched off.
    static constexpr std::int32_t kEventLimit = 10000;

    // Starts the timer thread at once.
    explicit CTimedEventQueue(ITimedEventQueueHost& host);
    // Stops and joins the timer thread before anything is freed; queued events are released
    // without running.
    ~CTimedEventQueue();
    CTimedEventQueue(const CTimedEventQueue&) = delete;
    CTimedEventQueue& operator=(const CTimedEventQueue&) = delete;

    // Final: nothing is dispatched afterwards.
    void SetStopping();
    // Set while a device or the host delivers blocks; the timer then keeps off while blocks
    // arrived within the last second.
    void SetAudioRunning(bool running);
    // Seconds; any thread may read it.
    double GetClock() const { return m_clock.load(std::memory_order_relaxed); }

    // The queue takes the event; any thread may post.
    void Post(std::unique_ptr<CTimedEventBase> event);
    void PostGui(std::unique_ptr<CTimedEventBase> event);
    // Due at once on the GUI thread, strictly in posting order, ahead of the GUI heap: the
    // hand-over of worker and device values. No heap: the dispatcher swaps the whole list out.
    void PostGuiInOrder(std::unique_ptr<CTimedEventBase> event);
    // The first event of the engine heap when its time is at or before t; null otherwise.
    std::unique_ptr<CTimedEventBase> PopDue(double t);
    // The first event of the GUI heap when its time is strictly before t.
    std::unique_ptr<CTimedEventBase> PopDueGui(double t);
    // Releases every queued event, engine heap first, each in heap order.
    void Clear();
    // Releases, with force, the events whose target or output owner is the component; the others
    // keep their order.
    void CancelEventsFor(const CInst* component, bool force);

    // One host block under the audio mutex taken by the caller: frames are rendered up to each due
    // event, which runs just before the first frame at or after its time; events due by the
    // block's end run in this block.
    void DispatchHostBlock(float** outputs, std::int32_t first, std::int32_t frames, bool replace);
    // One ASIO or DirectSound block under the audio mutex taken by the caller, with the same event
    // timing: the output renders frames 0 .. frames - 1 of `channels` channels around the events.
    // A silent block (decided once by the caller) renders nothing; its events still run.
    void DispatchDeviceBlock(IAudioOutputSection& output, std::int32_t frames, int channels, bool silent);
    // A tick of the timer thread; takes the audio mutex itself.
    void OnTimer();
    // While a hold lasts no queue's timer thread ticks (OnTimer called directly still runs): a
    // caller that pops the events itself keeps them even while a wait for Ruby lets the audio
    // mutex go. Holds nest.
    static void HoldTimerThreads();
    static void ReleaseTimerThreads();
    // GUI thread: the in-order GUI events and the GUI heap's events before the clock, until none is
    // left (those posted meanwhile included), then the redraw flush. Each in-order batch is taken
    // out under the lock and run outside it, so a poster never waits for a handler.
    void DispatchGuiEvents();

private:
    // One block's frames with the due events between them; render(start, count) makes frames.
    template <typename Render>
    void DispatchBlock(std::int32_t frames, Render render);
    using Heap = std::vector<std::unique_ptr<CTimedEventBase>>;

    struct DispatchCount {
        std::int32_t executed = 0;
        bool checking = true;
    };

    static void Push(Heap& heap, std::unique_ptr<CTimedEventBase> event);
    static std::unique_ptr<CTimedEventBase> PopFirst(Heap& heap);
    void Release(Heap& events, bool force);
    void ExecuteEvent(std::unique_ptr<CTimedEventBase> event, DispatchCount& count, bool engineHeap);
    void ExecuteGuiEvent(std::unique_ptr<CTimedEventBase> event, DispatchCount& count);
    void RenderHostFrames(float** outputs, std::int32_t start, std::int32_t frames, bool replace);
    bool AudioPathIsDispatching() const;
    void RunTimerThread();
    void StopTimerThread();

    ITimedEventQueueHost& m_host;

    std::atomic<DWORD> m_lastAudioTime;
    DWORD m_lastTimerTime;  // under the audio mutex
    std::atomic<bool> m_audioRunning{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<double> m_clock{0.0};

    CCriticalSection m_lock;  // guards both heaps and the in-order list
    Heap m_engineHeap;
    Heap m_guiHeap;
    Heap m_guiInOrder;  // oldest first; not a heap

    std::mutex m_timerMutex;
    std::condition_variable m_timerWake;
    std::atomic<bool> m_stopRequest{false};
    std::thread m_timerThread;
};
