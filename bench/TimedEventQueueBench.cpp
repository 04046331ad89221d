// The timed-event queue on the audio path: posting and popping, and a host block with events
// spread over its frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CTimedEventBase.h"
#include "core/CTimedEventQueue.h"
#include "core/ITimedEventQueueHost.h"
#include "platform/win32/Sync.h"

namespace {

// Drives CTimedEventQueue without an engine: QuietHost answers with fixed values and merely counts
// the frames it is asked to render. Each benchmark locks the host's audio mutex before making the
// queue and holds it to the end, so the queue goes first, then the lock, then the host.
class QuietHost : public ITimedEventQueueHost {
public:
    float GetSampleRate() override { return 44100.0f; }
    std::int32_t GetAudioStopCount() override { return 0; }
    void RenderHostOutput(float**, std::int32_t, std::int32_t frames, bool) override { rendered += frames; }
    void RetireFinishedVoices() override {}
    CMutex& GetAudioMutex() override { return audioMutex; }
    void SwitchOffRubyComponent(CInst&) override {}
    // Taking the event by value is enough to destroy it, even with an empty body.
    void ReleaseTimedEvent(std::unique_ptr<CTimedEventBase>, bool) override {}
    void FlushRedrawQueue() override {}

    CMutex audioMutex;
    long rendered = 0;
};

void BM_TimedEventPostAndPop(benchmark::State& state) {
    QuietHost host;
    CSingleLock hold(&host.audioMutex, true);
    CTimedEventQueue queue(host);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Scatters the times: with count = 1024, i = 1, 2, 3 give slots 751, 478, 205. An odd
        // factor and a power-of-two count give each event a slot of its own.
        for (int i = 0; i < count; ++i) queue.Post(std::make_unique<CTimedEventBase>(nullptr, (i * 7919 % count) * 1e-5));
        while (auto event = queue.PopDue(1e9)) benchmark::DoNotOptimize(event.get());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimedEventPostAndPop)->Arg(16)->Arg(1024);

void BM_TimedEventHostBlock(benchmark::State& state) {
    QuietHost host;
    CSingleLock hold(&host.audioMutex, true);
    CTimedEventQueue queue(host);
    const int events = static_cast<int>(state.range(0));
    constexpr int kFrames = 64;
    for (auto _ : state) {
        const double start = queue.GetClock();
        // Eight events fall in frames 0, 8, 16 up to 56, each half a frame in, clear of rounding
        // at the frame's edge. With no events the division is never reached.
        for (int i = 0; i < events; ++i)
            queue.Post(std::make_unique<CTimedEventBase>(nullptr, start + (i * kFrames / events + 0.5) / 44100.0));
        queue.DispatchHostBlock(nullptr, 0, kFrames, true);
    }
    benchmark::DoNotOptimize(host.rendered);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_TimedEventHostBlock)->Arg(0)->Arg(1)->Arg(8);

}  // namespace
