// Sync events from four worker threads to their components: each worker posts its share of the
// events to a component of its own while the main thread runs the engine's GUI heap until every
// event was handed over. Beside it, the baseline: the same events in a deque under a mutex, which
// the main thread swaps out and delivers outside the lock. Both make the same SyncEvent per value.
#include <benchmark/benchmark.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/threads/CSyncInst.h"
#include "modules/CInstCustom.h"

namespace {

constexpr int kPosters = 4;

class CountingComponent : public CSyncInst {
public:
    CountingComponent(CSynth* synth, CInstCustom* parent) : CSyncInst(14, synth, parent, 0, 0) {}
    void HandleSyncEvent(SyncEvent* event) override { sum += *event->GetInt(); ++handled; }

    long handled = 0;
    long sum = 0;
};

// Four threads that live through a whole benchmark, so a round times the posting and not the
// starting of threads: each round every poster posts its share, event i going to poster i % 4.
class Posters {
public:
    using Post = std::function<void(int poster, int i)>;
    explicit Posters(Post post) : m_post(std::move(post)) {
        for (int p = 0; p < kPosters; ++p) m_threads[p] = std::thread([this, p] { Run(p); });
    }
    ~Posters() {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) thread.join();
    }
    void StartRound(int count) {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_count = count;
            ++m_round;
        }
        m_wake.notify_all();
    }

private:
    void Run(int poster) {
        long seen = 0;
        for (;;) {
            int count;
            {
                std::unique_lock<std::mutex> hold(m_mutex);
                m_wake.wait(hold, [&] { return m_stopping || m_round != seen; });
                if (m_stopping) return;
                seen = m_round;
                count = m_count;
            }
            for (int i = poster; i < count; i += kPosters) m_post(poster, i);
        }
    }

    Post m_post;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    long m_round = 0;
    int m_count = 0;
    bool m_stopping = false;
    std::array<std::thread, kPosters> m_threads;
};

void BM_SyncEventsFromFourThreads(benchmark::State& state) {
    CSynth synth;
    std::array<CountingComponent*, kPosters> components;
    for (CountingComponent*& component : components)
        component = static_cast<CountingComponent*>(synth.GetRootModule()->GetContents().AddComponent(
            std::make_unique<CountingComponent>(&synth, synth.GetRootModule())));
    CTimedEventQueue& queue = synth.GetTimedEventQueue();
    const int count = static_cast<int>(state.range(0));
    const auto handled = [&] {
        long total = 0;
        for (const CountingComponent* component : components) total += component->handled;
        return total;
    };
    Posters posters([&](int poster, int i) { components[poster]->PostSyncEvent(std::make_unique<SyncEventInt>(i, 0)); });
    for (auto _ : state) {
        const long target = handled() + count;
        posters.StartRound(count);
        while (handled() < target) queue.DispatchGuiEvents();
    }
    benchmark::DoNotOptimize(components[0]->sum);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SyncEventsFromFourThreads)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline hand-over: no timed events, no links, no heap.
class MutexDequeHandOver {
public:
    void Post(std::unique_ptr<SyncEvent> event) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_events.push_back(std::move(event));
    }
    template <typename Handle>
    void Dispatch(Handle handle) {
        for (;;) {
            std::deque<std::unique_ptr<SyncEvent>> taken;
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                if (m_events.empty()) return;
                taken.swap(m_events);
            }
            for (std::unique_ptr<SyncEvent>& event : taken) handle(*event);
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::unique_ptr<SyncEvent>> m_events;
};

void BM_SyncEventsMutexDequeBaseline(benchmark::State& state) {
    MutexDequeHandOver handOver;
    const int count = static_cast<int>(state.range(0));
    long handled = 0;
    long sum = 0;
    Posters posters([&](int, int i) { handOver.Post(std::make_unique<SyncEventInt>(i, 0)); });
    for (auto _ : state) {
        const long target = handled + count;
        posters.StartRound(count);
        while (handled < target) handOver.Dispatch([&](SyncEvent& event) {
            sum += *event.GetInt();
            ++handled;
        });
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SyncEventsMutexDequeBaseline)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
