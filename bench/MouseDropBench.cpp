// The drop filter of the file-drop component over 10,000 and 100,000 dropped paths: by extension
// (" *.WAV , mp3 "), and with an empty filter, which asks the file system whether each path is a
// folder. Baseline: copying the path list, which any answer does once.
#include <benchmark/benchmark.h>

#include <vector>

#include "components/frontpanel/CInstMouseDropFiles.h"
#include "platform/StringUtils.h"
#include "support/WiredComponent.h"

namespace {

std::vector<CString> DroppedPaths(int count) {
    static const char* const kExtensions[] = {"wav", "MP3", "txt", "Wav"};
    std::vector<CString> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) paths.push_back(FormatString("/no/such/folder/take %d.%s", i, kExtensions[i % 4]));
    return paths;
}

void RunFilter(benchmark::State& state, const char* filter) {
    qm::test::WiredComponent<CInstMouseDropFiles> drop(662);
    drop.strings[2] = filter;
    drop.ints[4] = 1 << 30;
    const std::vector<CString> paths = DroppedPaths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<CString> accepted = drop.component->AcceptedFiles(drop.component->NextTriggerId(), paths);
        benchmark::DoNotOptimize(accepted.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DropFilterByExtension(benchmark::State& state) { RunFilter(state, " *.WAV , mp3 "); }
void BM_DropFilterFoldersAsked(benchmark::State& state) { RunFilter(state, ""); }

void BM_CopyPathList(benchmark::State& state) {
    const std::vector<CString> paths = DroppedPaths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<CString> copy(paths);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_DropFilterByExtension)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropFilterFoldersAsked)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPathList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
