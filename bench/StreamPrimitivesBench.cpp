// Per-sample cost of the signal primitives (oscillators, filters, delays, counters, envelope stage,
// glide, rounding, selection, packing, conversion, table trigonometry, pitch), each fed
// by constants and run by the mono runner in blocks of 256 (the constant-only section in the same
// run is the floor), and a saw -> biquad -> gain voice against the same voice as a plain C++ loop
// over four lanes.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "asm/WaveTable.h"
#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "support/StreamSection.h"

namespace {

constexpr int kBlockFrames = 256;

struct PrimitiveSection {
    // typeId 0: only a constant feeds the sink.
    explicit PrimitiveSection(int typeId) {
        SetRunMode(2);
        WaitForWaveTables();
        CInstStreamBase* constant = section.AddConstant(qm::test::Lanes{0.02f, 0.02f, 0.02f, 0.02f});
        CInst* last = constant;
        if (typeId != 0) {
            last = section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
            CInstStreamBase* doubles = section.AddConstant(std::array<double, 4>{0.02, 0.02, 0.02, 0.02});
            for (std::size_t i = 0; i < last->GetInputCount(); ++i) {
                const int type = last->GetInputConnector(static_cast<int>(i))->GetType();
                const bool isDouble = type >= 45 && type <= 48;  // the double stream, poly, mono and packed types
                section.Link(isDouble ? doubles : constant, 0, last, static_cast<int>(i));
            }
        }
        section.LinkToSink(last, 0);
        Finish();
    }
    explicit PrimitiveSection(std::vector<CInst*> (*build)(qm::test::StreamSection&)) {
        SetRunMode(2);
        WaitForWaveTables();
        std::vector<CInst*> chain = build(section);
        section.LinkToSink(chain.back(), 0);
        Finish();
    }
    void Finish() {
        section.Build();
        output.assign(kBlockFrames, 0.0f);
        channels[0] = output.data();
        section.sink->SetHostBuffers(channels, true);
        section.sink->recordLanes = false;
    }
    ~PrimitiveSection() { SetRunMode(savedRunMode); }

    void Run(benchmark::State& state) {
        for (auto _ : state) {
            section.sink->ProcessSamples(0, kBlockFrames, 1, true);
            benchmark::DoNotOptimize(output.data());
        }
        state.SetItemsProcessed(state.iterations() * kBlockFrames);
    }

    std::int32_t savedRunMode = RunMode;
    qm::test::StreamSection section;
    std::vector<float> output;
    float* channels[1] = {nullptr};
};

void BM_StreamPrimitive(benchmark::State& state) {
    PrimitiveSection(static_cast<int>(state.range(0))).Run(state);
}
// 0: the constant alone. Then saw, triangle, sine, their double forms, biquad, coefficients,
// one-sample delay, delay line, counter, ramp, impulse.
BENCHMARK(BM_StreamPrimitive)
    ->Arg(0)->Arg(27)->Arg(165)->Arg(33)->Arg(1149)->Arg(1150)->Arg(1148)->Arg(40)->Arg(1157)->Arg(41)->Arg(1158)
    ->Arg(30)->Arg(1143)->Arg(77)->Arg(1141)->Arg(343)->Arg(1144)->Arg(32)->Arg(36)
    // Envelope stage, glide, round, floor and their double forms, select, pack, unpack, the two
    // conversions, table sine, cosine, tangent and pitch to frequency with their double forms.
    ->Arg(481)->Arg(533)->Arg(1121)->Arg(1122)->Arg(523)->Arg(1120)->Arg(1139)->Arg(1140)->Arg(205)->Arg(1130)
    ->Arg(206)->Arg(1131)->Arg(520)->Arg(521)->Arg(42)->Arg(43)->Arg(44)->Arg(1145)->Arg(1146)->Arg(1147)->Arg(35)
    ->Arg(1151);

constexpr float kFrequency = 440.0f / 22050.0f;
constexpr float kCutoff = 2000.0f / 22050.0f;
constexpr float kQ = 0.7071f;
constexpr float kGain = 0.5f;

std::vector<CInst*> SawBiquadGain(qm::test::StreamSection& section) {
    auto add = [&](int typeId) {
        return section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
    };
    CInst* saw = add(27);
    CInst* coefs = add(41);
    CInst* filter = add(40);
    CInst* gain = add(20);
    section.Link(section.AddConstant(qm::test::Lanes{kFrequency, kFrequency, kFrequency, kFrequency}), 0, saw, 0);
    section.Link(section.AddConstant(qm::test::Lanes{kCutoff, kCutoff, kCutoff, kCutoff}), 0, coefs, 0);
    section.Link(section.AddConstant(qm::test::Lanes{kQ, kQ, kQ, kQ}), 0, coefs, 1);
    section.Link(saw, 0, filter, 0);
    for (int i = 0; i < 5; ++i) section.Link(coefs, i, filter, i + 1);
    section.Link(filter, 0, gain, 0);
    section.Link(section.AddConstant(qm::test::Lanes{kGain, kGain, kGain, kGain}), 0, gain, 1);
    return {saw, coefs, filter, gain};
}

void BM_SawBiquadGainVoice(benchmark::State& state) { PrimitiveSection(&SawBiquadGain).Run(state); }
BENCHMARK(BM_SawBiquadGainVoice);

// Baseline: the same voice on four lanes in plain C++ (interpolated table saw, coefficients every
// fourth sample from the sine table, direct-form-II biquad, gain), written to one output.
void BM_SawBiquadGainVoiceCppBaseline(benchmark::State& state) {
    WaitForWaveTables();
    const float* saw = GetSawtoothTable(true);
    const float* sine = GetSineTable();
    std::array<float, 4> phase{}, d1{}, d2{};
    float a0 = 0, a1 = 0, b1 = 0, b2 = 0;
    std::vector<float> output(kBlockFrames);
    int counter = 0;
    const int wave = std::min(1023, static_cast<int>(1.0f / kFrequency));
    for (auto _ : state) {
        for (int k = 0; k < kBlockFrames; ++k, ++counter) {
            if ((counter & 3) == 0) {
                const int i = static_cast<int>(std::nearbyint(std::clamp(kCutoff, 0.01f, 0.997f) * 16384.0f));
                const float K = sine[i] / sine[i + 16384], K2 = K * K, t = K / kQ, n = 1.0f / (K2 + 1 + t);
                b2 = (K2 + 1 - t) * n;
                a0 = K2 * n;
                a1 = 2 * a0;
                b1 = a1 - n - n;
            }
            float out = 0;
            for (int lane = 0; lane < 4; ++lane) {
                const float p = phase[lane] * 2048.0f, kf = std::nearbyint(p), d = kf - p;
                const int index = static_cast<int>(kf);
                const float s1 = saw[wave * 2048 + (index & 2047)], s2 = saw[wave * 2048 + ((index + 1) & 2047)];
                const float x = s1 + (s1 - s2) * d;
                const float next = phase[lane] + kFrequency * 0.5f;
                phase[lane] = next - std::trunc(next);
                const float w = x - b1 * d1[lane] - b2 * d2[lane];
                const float y = w * a0 + a1 * d1[lane] + a0 * d2[lane];
                d2[lane] = d1[lane];
                d1[lane] = w;
                if (lane == 0) out = y * kGain;
            }
            output[static_cast<std::size_t>(k)] = out;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_SawBiquadGainVoiceCppBaseline);

}  // namespace
