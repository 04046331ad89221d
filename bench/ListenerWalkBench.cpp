// A sample-rate notification over many registered listeners: the engine's walk, which keeps its
// place when a listener changes the list, against a plain walk of a copy of the list (the copy
// made into a buffer kept between walks, so neither allocates).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"

namespace {

struct Counting : ISampleRateListener {
    void OnSampleRateChanged() override { ++calls; }
    long calls = 0;
};

void BM_SampleRateNotify(benchmark::State& state) {
    CSynth synth;
    std::vector<Counting> listeners(static_cast<std::size_t>(state.range(0)));
    for (Counting& listener : listeners) synth.Listeners().AddSampleRateListener(&listener);
    for (auto _ : state) synth.Listeners().NotifySampleRateChanged();
    benchmark::DoNotOptimize(listeners.back().calls);
    for (Counting& listener : listeners) synth.Listeners().RemoveSampleRateListener(&listener);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SampleRateNotify)->Arg(1000)->Arg(10000);

void BM_SampleRateNotifyCopiedVector(benchmark::State& state) {
    std::vector<Counting> listeners(static_cast<std::size_t>(state.range(0)));
    std::vector<ISampleRateListener*> registered, copy;
    for (Counting& listener : listeners) registered.push_back(&listener);
    for (auto _ : state) {
        copy.assign(registered.begin(), registered.end());
        for (ISampleRateListener* listener : copy) listener->OnSampleRateChanged();
    }
    benchmark::DoNotOptimize(listeners.back().calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SampleRateNotifyCopiedVector)->Arg(1000)->Arg(10000);

}  // namespace
