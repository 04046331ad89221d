// The colouring pipeline of a keystroke: a code text's flat spans (as a formatter leaves them,
// three spans a line: a keyword, a name and a number) cut into the
// editor's line lists, at 10,000 and 100,000 lines; baseline: the same text only scanned for its
// line ends into a vector of line starts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/texteditor/ColourSpan.h"

namespace {

struct ColouredText {
    explicit ColouredText(int lines) {
        for (int i = 0; i < lines; ++i) {
            text += (i ? "\r\n" : "");
            const int line = int(text.size());
            text += "stream s" + std::to_string(i) + " = in * 0.5;";
            flat.Add(ColourSpan(line, line + 5, RGB(0, 0, 255)));
            flat.Add(ColourSpan(line + 7, line + 7 + int(std::to_string(i).size()), RGB(128, 0, 0)));
            flat.Add(ColourSpan(int(text.size()) - 4, int(text.size()) - 2, RGB(0, 128, 0)));
        }
    }
    std::string text;
    ColourSpanList flat;
};

void BM_SplitColourSpans(benchmark::State& state) {
    const ColouredText coloured(int(state.range(0)));
    for (auto _ : state) {
        std::vector<ColourSpanList> lines = SplitColourSpans(coloured.text, coloured.flat);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(coloured.text.size()));
}
BENCHMARK(BM_SplitColourSpans)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LineStartsOnly(benchmark::State& state) {
    const ColouredText coloured(int(state.range(0)));
    for (auto _ : state) {
        std::vector<int> starts{0};
        for (std::size_t at = coloured.text.find('\n'); at != std::string::npos; at = coloured.text.find('\n', at + 1))
            starts.push_back(int(at + 1));
        benchmark::DoNotOptimize(starts.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(coloured.text.size()));
}
BENCHMARK(BM_LineStartsOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
