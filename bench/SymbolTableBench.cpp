// Building the symbol table of every component type, which the first lookup pays: in the editor,
// where every standard symbol measures its title and labels on a small surface, and in a plug-in,
// which makes no graphics and lays nothing out. The baseline creates the same number of empty
// symbols, so the ratio is the cost of running the definitions.
#include <benchmark/benchmark.h>

#include <vector>

#include "catalogue/SymbolDefinitionsPart1.h"
#include "catalogue/SymbolDefinitionsPart2.h"
#include "catalogue/SymbolDefinitionsPart3.h"
#include "catalogue/SymbolTable.h"
#include "core/ProcessGlobals.h"

namespace {

std::vector<int> DefinedIds() {
    std::vector<int> ids;
    for (auto rows : {SymbolRowsPart1(), SymbolRowsPart2(), SymbolRowsPart3()})
        for (const SymbolRow& row : rows) ids.push_back(row.id);
    return ids;
}

void BM_CreateEmptySymbols(benchmark::State& state) {
    const std::vector<int> ids = DefinedIds();
    SymbolTable table;
    for (auto _ : state) {
        for (int id : ids) CreateSymbol(table, id);
        benchmark::DoNotOptimize(table[ids.back()].get());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}
BENCHMARK(BM_CreateEmptySymbols)->Unit(benchmark::kMicrosecond);

void BuildInRunMode(benchmark::State& state, std::int32_t runMode) {
    const std::int32_t previous = RunMode;
    SetRunMode(runMode);
    SymbolTable table;
    for (auto _ : state) {
        BuildSymbolTable(table);
        benchmark::DoNotOptimize(table[1].get());
    }
    SetRunMode(previous);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(DefinedIds().size()));
}

void BM_BuildSymbolTableEditor(benchmark::State& state) { BuildInRunMode(state, 0); }
BENCHMARK(BM_BuildSymbolTableEditor)->Unit(benchmark::kMicrosecond);

void BM_BuildSymbolTablePlugin(benchmark::State& state) { BuildInRunMode(state, 2); }
BENCHMARK(BM_BuildSymbolTablePlugin)->Unit(benchmark::kMicrosecond);

}  // namespace
