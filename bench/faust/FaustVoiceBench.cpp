// The voice of DspVoiceBench as Faust generates it, compiled at -O3: four instances, one per voice,
// each computing the block that the translated voice computes in four lanes at once.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "FaustShim.h"
#include "FaustVoice.h"

namespace {

constexpr int kSamples = 1024;

// Sets the sliders by label.
struct SliderSetter : UI {
    float freq = 0, gain = 0;
    void addHorizontalSlider(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT) override {
        *zone = std::strcmp(label, "freq") == 0 ? freq : gain;
    }
};

void BM_DspVoiceFaust(benchmark::State& state) {
    constexpr float kFreq[4] = {0.01f, 0.011f, 0.012f, 0.013f};
    std::array<FaustVoice, 4> voices;
    std::array<std::array<float, kSamples>, 4> out{};
    for (int v = 0; v < 4; ++v) {
        voices[v].init(44100);
        SliderSetter sliders;
        sliders.freq = kFreq[v];
        sliders.gain = 0.5f;
        voices[v].buildUserInterface(&sliders);
    }
    for (auto _ : state) {
        for (int v = 0; v < 4; ++v) {
            float* outputs[] = {out[v].data()};
            voices[v].compute(kSamples, nullptr, outputs);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out[0][0]);
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DspVoiceFaust);

}  // namespace
