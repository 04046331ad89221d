// The arithmetic components: a FloatArray Add of 4,096 elements per trigger against a plain C++
// loop over the same arrays, and one type resolution over Add's 19 rows against a plain loop that
// scores the same rows. Allocations per iteration are counted: the array path must make none.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "catalogue/ComponentCreation.h"
#include "components/generic/CInstAllAdd.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr std::size_t kElements = 4096;

// The sources keep pointers to a and b, so an instance must stay where it was built. Both vectors
// are initialised before the constructor body takes their addresses.
struct AddSchematic {
    CSynth synth;
    CInstAllMaths* add = nullptr;
    std::vector<float> a = std::vector<float>(kElements, 1.5f);
    std::vector<float> b = std::vector<float>(kElements, 2.25f);

    explicit AddSchematic(ConnectorTypeId input1) {
        CInstCustom& root = *synth.GetRootModule();
        // The module's contents own the component; add is a borrowed pointer. The cast is
        // unchecked, so type 1042 must create a CInstAllMaths.
        add = static_cast<CInstAllMaths*>(root.GetContents().AddComponent(CreateComponent(1042, &synth, &root, 0, 0)));
        Feed(0, connector_types::kFloatArray)->floatArray = &a;
        Feed(1, input1)->floatArray = &b;
    }
    // Links a new scripted source to one input of add, which must therefore be set first. The
    // caller then gives the returned source its value.
    ScriptedComponent* Feed(int input, ConnectorTypeId type) {
        CInstCustom& root = *synth.GetRootModule();
        auto* source = static_cast<ScriptedComponent*>(
            root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
        // The output has to exist before Out(0) can be linked.
        source->AddOutput(type);
        ConnectAndNotify(root, source->Out(0),
                         *static_cast<CConnectorIn*>(add->GetInputForLink(static_cast<std::int16_t>(input))));
        return source;
    }
};

void ReportPerElement(benchmark::State& state, std::size_t allocations) {
    // Rate and invert together yield elapsed seconds divided by elements: 1,000 iterations are
    // 4,096,000 elements, and 2 ms for them gives about 0.49 ns. The counter itself is in seconds;
    // the console adds the n prefix.
    state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations() * kElements),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_iter"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_FloatArrayAdd4096(benchmark::State& state) {
    AddSchematic schematic(connector_types::kFloatArray);
    // One untimed pull before the count is read, so whatever is allocated on first use is not
    // charged to the loop.
    schematic.add->R2L_GetFloatArray(schematic.add->NextTriggerId(), 0);
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        std::vector<float>* result = schematic.add->R2L_GetFloatArray(schematic.add->NextTriggerId(), 0);
        benchmark::DoNotOptimize(result->data());
        // Makes the compiler treat the stored sums as observed, so the writes must be completed in
        // every pass.
        benchmark::ClobberMemory();
    }
    ReportPerElement(state, AllocationCount() - before);
}
BENCHMARK(BM_FloatArrayAdd4096);

void BM_PlainLoopFloatArrayAdd4096(benchmark::State& state) {
    // out gets its full size here, before the count is read, so the loop itself has nothing to
    // allocate.
    std::vector<float> a(kElements, 1.5f), b(kElements, 2.25f), out(kElements);
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        // Lets the two input pointers escape; with the clobber below, the compiler must read the
        // arrays again each pass and cannot reuse the earlier sums.
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        for (std::size_t i = 0; i < kElements; ++i) out[i] = a[i] + b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerElement(state, AllocationCount() - before);
}
BENCHMARK(BM_PlainLoopFloatArrayAdd4096);

// A Float source on input 0 and nothing else: every row is scored, the earliest Float row wins.
void BM_ResolveAddRows(benchmark::State& state) {
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    auto* add = static_cast<CInstAllMaths*>(root.GetContents().AddComponent(CreateComponent(1042, &synth, &root, 0, 0)));
    auto* source = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
    source->AddOutput(connector_types::kFloat);
    ConnectAndNotify(root, source->Out(0), *static_cast<CConnectorIn*>(add->GetInputForLink(0)));
    // No direct ResolveTypes call comes before this count, so anything the first timed one
    // allocates is included in the average.
    const std::size_t before = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(add->ResolveTypes(true, -1));
    state.counters["allocs_per_iter"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_ResolveAddRows);

// The floor of a resolution: Add's 19 rows scored against three candidates in a plain loop.
void BM_PlainScoreAddRows(benchmark::State& state) {
    const auto& rows = CInstAllAdd::kSignatureRows.row;
    ConnectorTypeId candidates[3] = {connector_types::kFloat, connector_types::kTemplate, connector_types::kTemplate};
    // A match in the first column outweighs the other two together, 3 against 2.
    const int weights[3] = {3, 1, 1};
    for (auto _ : state) {
        // The array is not const, so the compiler must assume it may have changed here and score
        // the rows afresh each pass.
        benchmark::DoNotOptimize(candidates);
        // Starting at -1 lets row 0 be taken even with a score of 0.
        int best = -1, bestRow = 0;
        // The bound is written out and must not exceed the number of rows in the table.
        for (int r = 0; r < 19; ++r) {
            int score = 0;
            for (int k = 0; k < 3; ++k) score += rows[r][k] == candidates[k] ? weights[k] : 0;
            // The strict comparison keeps the earliest of equal rows: scores 0, 3, 3 choose row 1,
            // not row 2.
            if (score > best) {
                best = score;
                bestRow = r;
            }
        }
        benchmark::DoNotOptimize(bestRow);
    }
}
BENCHMARK(BM_PlainScoreAddRows);

}  // namespace
