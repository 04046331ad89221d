// Reading one row of the preset text table into a float preset of 1,000 and 10,000 programs, and
// the same row read by a plain strtod loop as the baseline. Items are cells.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/StringUtils.h"
#include "plugin/presets/CInstPresetFloat.h"

namespace {

std::string FloatRow(int programs) {
    std::string row;
    for (int i = 0; i < programs; ++i) {
        if (i > 0) row += '\t';
        row += FormatString("%.6f", i * 0.001).GetString();
    }
    return row + "\r\n";
}

void BM_PresetFloatReadText(benchmark::State& state) {
    const int programs = static_cast<int>(state.range(0));
    CInstPresetFloat preset(189, nullptr, nullptr, 0, 0);
    preset.L2R_SetNProgs(static_cast<TriggerId>(programs), 0, 0);
    const CString row(FloatRow(programs).c_str());
    for (auto _ : state) {
        CString text = row;
        preset.ReadText(text, false, true);
        benchmark::DoNotOptimize(text.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * programs);
}
BENCHMARK(BM_PresetFloatReadText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StrtodRowBaseline(benchmark::State& state) {
    const int programs = static_cast<int>(state.range(0));
    const std::string row = FloatRow(programs);
    std::vector<float> values(static_cast<std::size_t>(programs));
    for (auto _ : state) {
        const char* p = row.c_str();
        for (float& value : values) {
            char* end = nullptr;
            value = static_cast<float>(std::strtod(p, &end));
            p = end;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * programs);
}
BENCHMARK(BM_StrtodRowBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
