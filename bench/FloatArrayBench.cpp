// The float array components over 65,536 elements per trigger: a resample (linear and cubic, to the
// same size) and decibels, each against a plain C++ loop of the same arithmetic over the same
// arrays. The component path pulls the source through its link, computes into its own array and
// sends; allocations per iteration are counted (the output array is reused).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

using namespace connector_types;

// Far below 2^24, so a float holds each index exactly when the plain loop computes its positions.
constexpr std::size_t kElements = 65536;

// The values lie between 1 and 2, so the logarithm is always finite and the decibels run from 0 to
// about 6.02.
std::vector<float> Source() {
    std::vector<float> values(kElements);
    for (std::size_t i = 0; i < kElements; ++i) values[i] = 1.0f + std::fabs(std::sin(0.001f * static_cast<float>(i)));
    return values;
}

// A synth whose root module holds the component under test, with scripted components feeding its
// inputs. The feed for input 0 points at the source member, so the schematic must stay where it
// was built.
struct ArraySchematic {
    CSynth synth;
    CInst* component = nullptr;
    std::vector<float> source = Source();

    explicit ArraySchematic(int typeId) {
        CInstCustom& root = *synth.GetRootModule();
        component = root.GetContents().AddComponent(CreateComponent(typeId, &synth, &root, 0, 0));
        Feed(0, kFloatArray)->floatArray = &source;
    }
    // Adds a one-output component to the root module and links it to the given input. The module
    // owns it; the returned pointer lets the caller set the value, which has to be done before Run
    // sends the first trigger.
    ScriptedComponent* Feed(int input, ConnectorTypeId type) {
        CInstCustom& root = *synth.GetRootModule();
        auto* feed = static_cast<ScriptedComponent*>(
            root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
        feed->AddOutput(type);
        ConnectComponents(root, feed->Out(0),
                          *static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(input))));
        return feed;
    }
    void Run(benchmark::State& state) {
        // An untimed first trigger lets the component size its output array, so that allocation
        // stays out of the count that starts below.
        component->L2R_TriggerId(synth.NextTriggerId(), 0);
        const std::size_t before = AllocationCount();
        for (auto _ : state) {
            component->L2R_TriggerId(synth.NextTriggerId(), 0);
            // Fetching the result marks the array as used, and the clobber after it makes the
            // compiler treat the written elements as read.
            benchmark::DoNotOptimize(component->R2L_GetFloatArray(0, 0)->data());
            benchmark::ClobberMemory();
        }
        Report(state, AllocationCount() - before);
    }
    // Static so that the plain loops report the same two counters without building a schematic.
    static void Report(benchmark::State& state, std::size_t allocations) {
        // The inverted rate is seconds per element: 1,000 iterations in 0.065536 s cover
        // 65,536,000 elements and print as 1n.
        state.counters["ns_per_element"] = benchmark::Counter(
            static_cast<double>(state.iterations() * kElements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // The lower bound of 1 keeps the division defined when no iteration has run.
        state.counters["allocs_per_iter"] = static_cast<double>(allocations) /
                                            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    }
};

void BM_FloatArrayResample65536(benchmark::State& state) {
    ArraySchematic schematic(529);
    // Input 1 takes the output size, equal to the source's, and input 2 the method, 1 for linear
    // or 2 for cubic.
    schematic.Feed(1, kInt)->intValue = static_cast<std::int32_t>(kElements);
    schematic.Feed(2, kInt)->intValue = static_cast<std::int32_t>(state.range(0));
    schematic.Run(state);
}
BENCHMARK(BM_FloatArrayResample65536)->Arg(1)->Arg(2);

// Linear (1) or Catmull-Rom (2) reads at positions i * step, the indices clamped.
void BM_PlainLoopResample65536(benchmark::State& state) {
    const std::vector<float> source = Source();
    std::vector<float> out(kElements);
    // Last source index over last output index. With equal sizes the step is 1, so f is 0 and
    // out[i] equals source[i], while the full arithmetic is still written out for each element.
    const float step = static_cast<float>(kElements - 1) / static_cast<float>(kElements - 1);
    const std::size_t last = kElements - 1;
    const bool cubic = state.range(0) == 2;
    // Taken after both vectors exist, so their allocations are not counted.
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.data());
        for (std::size_t i = 0; i < kElements; ++i) {
            const float p = static_cast<float>(i) * step;
            const auto k = static_cast<std::size_t>(p);
            const float f = p - static_cast<float>(k);
            const float b = source[k];
            // For the last element k + 1 would be 65536, one past the end, so it is clamped to
            // 65535.
            const float c = source[std::min(k + 1, last)];
            if (!cubic) {
                out[i] = (c - b) * f + b;
                continue;
            }
            // k is unsigned, so k - 1 at zero would wrap to a huge index; the first element stands
            // in for its missing neighbour.
            const float a = source[k == 0 ? 0 : k - 1];
            const float e = source[std::min(k + 2, last)];
            // The cubic through b and c in nested form, giving b at f = 0 and c at f = 1.
            // Neighbours 1, 2, 3, 4 at f = 0.5 give 2.5.
            out[i] = ((((2.0f * c + a - (5.0f * b + e) * 0.5f) + ((b - c) * 3.0f - a + e) * 0.5f * f) * f +
                       (c - a) * 0.5f) * f) + b;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ArraySchematic::Report(state, AllocationCount() - before);
}
BENCHMARK(BM_PlainLoopResample65536)->Arg(1)->Arg(2);

void BM_FloatArrayDecibel65536(benchmark::State& state) {
    // Needs no feed beyond the source that the constructor links to input 0.
    ArraySchematic schematic(229);
    schematic.Run(state);
}
BENCHMARK(BM_FloatArrayDecibel65536);

void BM_PlainLoopDecibel65536(benchmark::State& state) {
    const std::vector<float> source = Source();
    std::vector<float> out(kElements);
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.data());
        // Amplitude decibels: a value of 1 gives 0 and a value of 2 about 6.02.
        for (std::size_t i = 0; i < kElements; ++i) out[i] = 20.0f * std::log10(source[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ArraySchematic::Report(state, AllocationCount() - before);
}
BENCHMARK(BM_PlainLoopDecibel65536);

}  // namespace
