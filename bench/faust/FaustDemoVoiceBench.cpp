// The demo's voice as Faust generates it, scalar and with -vec, compiled at -O3: one instance per
// voice, 1, 16 or 64 voices held, each computing a 64-frame block into its own buffer, summed into
// one mono bus as the plug-in's poly-to-mono sum does. Items are voice-samples, the unit of
// DemoVoiceBench's figures through the exported plug-in.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "FaustShim.h"
#include "FaustDemoVoice.h"
#include "FaustDemoVoiceVec.h"

namespace {

constexpr int kFrames = 64;

// Sets the sliders and the gate by label.
struct VoiceControls : UI {
    float freq = 0, cutoff = 0;
    void addHorizontalSlider(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT) override {
        *zone = std::strcmp(label, "freq") == 0 ? freq : cutoff;
    }
    void addButton(const char*, FAUSTFLOAT* zone) override { *zone = 1.0f; }
};

template <typename Voice>
void RunFaustVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<Voice> instances(static_cast<std::size_t>(voices));
    for (int v = 0; v < voices; ++v) {
        instances[static_cast<std::size_t>(v)].init(48000);
        VoiceControls controls;
        // Notes 36 upwards, as the plug-in's benchmark plays them.
        controls.freq = static_cast<float>(440.0 * std::pow(2.0, (36 + v - 69) / 12.0) / 24000.0);
        controls.cutoff = 0.8f;
        instances[static_cast<std::size_t>(v)].buildUserInterface(&controls);
    }
    std::array<float, kFrames> voice{}, bus{};
    for (auto _ : state) {
        bus.fill(0.0f);
        for (Voice& instance : instances) {
            float* outputs[] = {voice.data()};
            instance.compute(kFrames, nullptr, outputs);
            for (int i = 0; i < kFrames; ++i) bus[static_cast<std::size_t>(i)] += voice[static_cast<std::size_t>(i)];
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(bus[0]);
    state.SetItemsProcessed(state.iterations() * kFrames * voices);
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * voices * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DemoVoiceFaustScalar(benchmark::State& state) { RunFaustVoices<FaustDemoVoice>(state); }
BENCHMARK(BM_DemoVoiceFaustScalar)->Arg(1)->Arg(16)->Arg(64);

void BM_DemoVoiceFaustVec(benchmark::State& state) { RunFaustVoices<FaustDemoVoiceVec>(state); }
BENCHMARK(BM_DemoVoiceFaustVec)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
