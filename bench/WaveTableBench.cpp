// Building a band-limited wave table from scratch against reading it from its cache file.
#include <benchmark/benchmark.h>

#include <vector>

#include "asm/WaveTable.h"
#include "platform/Paths.h"
#include "support/TempFolder.h"

namespace {

// One benchmark case: the arguments passed to FillBandLimitedTable, and a file name that serves as
// the label in both benchmarks and as the cache file's name in the reading one.
struct TableCase {
    WaveTableShape shape;
    bool isDouble;
    const char* fileName;
};

// The benchmark argument indexes this array, so its order decides which case each argument runs.
constexpr TableCase kCases[] = {
    {WaveTableShape::Sawtooth, false, "qm_1024x2048_f_saw.dat"},
    {WaveTableShape::Sawtooth, true, "qm_1024x2048_d_saw.dat"},
    {WaveTableShape::Triangle, false, "qm_1024x2048_f_tri.dat"},
    {WaveTableShape::Triangle, true, "qm_1024x2048_d_tri.dat"},
};

// Counted in doubles for both precisions, so float and double cases get buffers of the same size.
std::vector<double> TableBuffer() { return std::vector<double>(WaveTable::kBandLimitedElements); }

void BM_WaveTableCompute(benchmark::State& state) {
    const TableCase& c = kCases[state.range(0)];
    // Called ahead of the loop with the results dropped, so that any work done on a first call
    // stays out of the timing.
    GetSineTable();
    GetSineTableDouble();
    auto table = TableBuffer();
    for (auto _ : state) {
        FillBandLimitedTable(c.shape, c.isDouble, "", table.data(), false);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetLabel(c.fileName);
}

void BM_WaveTableReadCache(benchmark::State& state) {
    const TableCase& c = kCases[state.range(0)];
    qm::test::TempFolder folder;
    CString path = qm::FromNativePath(folder.Path() + "/" + c.fileName);
    auto table = TableBuffer();
    FillBandLimitedTable(c.shape, c.isDouble, path, table.data(), true);  // writes the file
    for (auto _ : state) {
        // A table computed again would otherwise be reported as reading time. SkipWithError does
        // not leave the loop by itself, hence the break.
        if (FillBandLimitedTable(c.shape, c.isDouble, path, table.data(), true) != WaveTableSource::ReadFromCache) {
            state.SkipWithError("cache file was not read");
            break;
        }
        benchmark::DoNotOptimize(table.data());
    }
    state.SetLabel(c.fileName);
}

}  // namespace

// DenseRange includes both ends: 0 to 3 covers the four rows of kCases, and a fifth row needs a
// higher bound here and below.
BENCHMARK(BM_WaveTableCompute)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveTableReadCache)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
