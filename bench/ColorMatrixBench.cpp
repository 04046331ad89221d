// Evaluating colour-matrix texts that are too long to be a matrix, at two sizes ten times apart:
// a list of numbers (10,000 and 100,000) and a single run of digits (100 kB and 1 MB), against a
// plain count of the same text's commas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CInstColorMatrix.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

using namespace connector_types;

// Each pass appends six characters, so 10,000 numbers make 60,000 bytes with 10,000 commas; the
// text ends in a comma and a space. A count of zero gives an empty text.
std::string NumberList(std::int64_t count) {
    std::string text;
    for (std::int64_t i = 0; i < count; ++i) text += "0.25, ";
    return text;
}

// The argument is the length itself and must not be negative, since the cast to size_t would turn
// it into a huge size. With no comma in the text, the baseline scans all of it and counts 0.
std::string DigitRun(std::int64_t bytes) { return std::string(static_cast<std::size_t>(bytes), '7'); }

void Evaluate(benchmark::State& state, const std::string& text) {
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    // The cast is unchecked, so type 373 has to be the one that creates a CInstColorMatrix.
    auto* matrix = static_cast<CInstColorMatrix*>(root.GetContents().AddComponent(CreateComponent(373, &synth, &root, 0, 0)));
    auto* source = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
    source->AddOutput(kString);
    source->stringValue = CString(text.c_str(), static_cast<int>(text.size()));
    ConnectComponents(root, source->Out(0), *static_cast<CConnectorIn*>(matrix->GetInputForLink(1)));
    // Only this loop is timed: the text and the connected components are built once before it,
    // while fetching the trigger id counts towards each pass.
    for (auto _ : state) matrix->Evaluate(synth.NextTriggerId());
    benchmark::DoNotOptimize(matrix->IsValid());
    // The rate uses the text's real length because the benchmark argument counts numbers in one
    // case and bytes in the other.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ColorMatrixNumberList(benchmark::State& state) { Evaluate(state, NumberList(state.range(0))); }
void BM_ColorMatrixDigitRun(benchmark::State& state) { Evaluate(state, DigitRun(state.range(0))); }

void PlainCommaCount(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // Passing the pointer and the count through DoNotOptimize keeps the compiler from dropping
        // or reusing the count of a text that never changes.
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), ','));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_PlainCommaCountNumberList(benchmark::State& state) { PlainCommaCount(state, NumberList(state.range(0))); }
void BM_PlainCommaCountDigitRun(benchmark::State& state) { PlainCommaCount(state, DigitRun(state.range(0))); }

}  // namespace

BENCHMARK(BM_ColorMatrixNumberList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCommaCountNumberList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Linear work takes about ten times as long at the second size, quadratic work about a hundred
// times.
BENCHMARK(BM_ColorMatrixDigitRun)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCommaCountDigitRun)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
