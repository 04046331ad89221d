// Per-sample cost of a voice written in the DSP code language (saw phase, biquad, gain; four lanes),
// translated, assembled and called once per sample inside one call scope with its prologue and
// epilogue. The baseline of the same run is the same voice as a plain C++ loop over four lanes.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "dsp/DspTranslate.h"

#include "support/DspProgram.h"

namespace {

constexpr int kSamples = 1024;

const char* const kVoice =
    "streamin freq, gain; streamout out;\r\n"
    "float b0 = 0.2, b1 = 0.4, b2 = 0.2, a1 = -0.3, a2 = 0.1;\r\n"
    "float phase, saw, x1, x2, y1, y2, y;\r\n"
    "phase = phase + freq;\r\n"
    "phase = phase - ((phase >= 1) & 1);\r\n"
    "saw = phase * 2 - 1;\r\n"
    "y = b0 * saw + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;\r\n"
    "x2 = x1; x1 = saw; y2 = y1; y1 = y;\r\n"
    "out = y * gain;\r\n";

void BM_DspVoiceTranslated(benchmark::State& state) {
    qm::test::DspProgram program(kVoice);
    if (!program.Ok()) throw std::runtime_error(program.Error());
    program.Set<float>("freq", {0.01f, 0.011f, 0.012f, 0.013f});
    program.Set<float>("gain", {0.5f, 0.5f, 0.5f, 0.5f});
    for (auto _ : state) program.Run(kSamples);
    benchmark::DoNotOptimize(program.Float("out", 0));
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DspVoiceTranslated);

struct Voice {
    float freq[4] = {0.01f, 0.011f, 0.012f, 0.013f}, gain[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float phase[4] = {}, x1[4] = {}, x2[4] = {}, y1[4] = {}, y2[4] = {}, out[4] = {};
};

void BM_DspVoicePlainCpp(benchmark::State& state) {
    Voice v;
    const float b0 = 0.2f, b1 = 0.4f, b2 = 0.2f, a1 = -0.3f, a2 = 0.1f;
    for (auto _ : state) {
        for (int n = 0; n < kSamples; ++n) {
            for (int l = 0; l < 4; ++l) {
                float p = v.phase[l] + v.freq[l];
                p -= p >= 1 ? 1.0f : 0.0f;
                v.phase[l] = p;
                const float saw = p * 2 - 1;
                const float y = b0 * saw + b1 * v.x1[l] + b2 * v.x2[l] - a1 * v.y1[l] - a2 * v.y2[l];
                v.x2[l] = v.x1[l];
                v.x1[l] = saw;
                v.y2[l] = v.y1[l];
                v.y1[l] = y;
                v.out[l] = y * v.gain[l];
            }
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(v.out[0]);
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DspVoicePlainCpp);

}  // namespace

namespace {

// Translation time grows with the text: n statements of the voice's kind, twice ten times apart.
void BM_TranslateDspCode(benchmark::State& state) {
    std::string text = "float a, b, c[16]; int i;\r\n";
    for (int n = 0; n < state.range(0); ++n)
        text += "a = a * 0.5 + b - (a < b ? a : b); c[i] += sin1(a) * " + std::to_string(n % 7) + ";\r\n";
    const CString source{std::string_view(text)};
    for (auto _ : state) benchmark::DoNotOptimize(TranslateDspCode(source).GetLength());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TranslateDspCode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
