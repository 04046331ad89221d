// Per-sample cost of the wave-table read and the wave read in a poly section of 64 voices (16
// voice processes), collected into the mono section by a poly-to-mono sum and run by the mono
// runner in blocks of 256. The floor is the same section without the primitive (the voices' note
// scaled straight into the sum); the table read also has a plain C++ loop of the same reads over
// 64 voices as its baseline.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/ProcessGlobals.h"
#include "support/MemProducer.h"
#include "support/PolySection.h"

namespace {

constexpr int kBlockFrames = 256;
constexpr int kVoices = 64;
constexpr int kRows = 256;
constexpr int kTableFloats = 2 * kRows * kRows;

std::vector<float> TableSamples() {
    std::vector<float> values(kTableFloats);
    for (int i = 0; i < kTableFloats; ++i) values[static_cast<std::size_t>(i)] = std::sin(0.001f * static_cast<float>(i));
    return values;
}

struct WaveMemorySection {
    // typeId 0: the floor; 1184 the table read, 451 the wave read.
    explicit WaveMemorySection(int typeId) {
        qm::test::MemProducer* producer = poly.section.Add<qm::test::MemProducer>();
        producer->Replace(qm::test::MemProducer::Samples{TableSamples()});
        CInst* last = poly.AddNoteSixteenths();
        if (typeId != 0) {
            CInst* primitive = poly.AddType(static_cast<std::int16_t>(typeId));
            poly.Link(producer, 0, primitive, 0);
            // The table read takes note / 16 as its frequency; the wave read as its index.
            poly.Link(last, 0, primitive, 1);
            if (typeId == 1184) poly.Link(last, 0, primitive, 2);
            last = primitive;
        }
        CInst* sum = poly.AddType(8);
        poly.Link(last, 0, sum, 0);
        poly.section.LinkToSink(sum, 0);
        poly.section.Build();
        for (int v = 0; v < kVoices; ++v) poly.Start(v + 1, 1 + v % 100);
        output.assign(kBlockFrames, 0.0f);
        channels[0] = output.data();
        poly.section.sink->SetHostBuffers(channels, true);
        poly.section.sink->recordLanes = false;
    }

    void Run(benchmark::State& state) {
        for (auto _ : state) {
            poly.section.sink->ProcessSamples(0, kBlockFrames, 1, true);
            benchmark::DoNotOptimize(output.data());
        }
        state.SetItemsProcessed(state.iterations() * kBlockFrames);
    }

    qm::test::PolySection poly;
    std::vector<float> output;
    float* channels[1] = {nullptr};
};

void BM_WaveMemoryPoly64(benchmark::State& state) { WaveMemorySection(static_cast<int>(state.range(0))).Run(state); }
BENCHMARK(BM_WaveMemoryPoly64)->Arg(0)->Arg(1184)->Arg(451);

// Baseline: the table read of 64 voices in plain C++ (row from the reciprocal, ramp, linear
// interpolation), summed into one output.
void BM_TableReadPoly64CppBaseline(benchmark::State& state) {
    const std::vector<float> table = TableSamples();
    std::array<float, kVoices> ramp{}, frequency{};
    for (int v = 0; v < kVoices; ++v) frequency[static_cast<std::size_t>(v)] = static_cast<float>(1 + v % 100) / 16.0f;
    std::vector<float> output(kBlockFrames);
    for (auto _ : state) {
        for (int k = 0; k < kBlockFrames; ++k) {
            float sum = 0;
            for (int v = 0; v < kVoices; ++v) {
                const float in1 = frequency[static_cast<std::size_t>(v)], r = ramp[static_cast<std::size_t>(v)];
                const int row = static_cast<int>(std::nearbyint(std::min(1.0f / in1, kRows - 1.0f) - 0.5f)) & (kRows - 1);
                const float next = in1 * 0.5f + r;
                ramp[static_cast<std::size_t>(v)] = next - std::trunc(next);
                const float p = (r + in1) * (2 * kRows), rounded = std::nearbyint(p);
                const int lo = static_cast<int>(rounded);
                const float weight = rounded - p - 0.5f;
                const float lower = table[static_cast<std::size_t>((lo & (2 * kRows - 1)) + row * 2 * kRows)];
                const float upper = table[static_cast<std::size_t>(((lo + 1) & (2 * kRows - 1)) + row * 2 * kRows)];
                sum += lower + (lower - upper) * weight;
            }
            output[static_cast<std::size_t>(k)] = sum;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_TableReadPoly64CppBaseline);

}  // namespace
