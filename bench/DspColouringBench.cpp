// Colouring a DSP code text for the editor (FormatDspCode: the language's grammar with colour
// steps, the flat spans appended) against translating the same text (the same grammar with the
// translator's steps, the assembler text built), at 2,000 and 20,000 lines.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "dsp/DspFormat.h"
#include "dsp/DspTranslate.h"

namespace {

// Declarations, then statements of every kind in turn, one a line.
std::string DspText(int lines) {
    std::string text = "streamin in; streamout out;\r\nfloat a, b, c, d[16], e = {1, 2, 3, 4};\r\n";
    const char* const statements[] = {
        "a = a * 0.5 + in * (1 - 0.5); // smoothing",
        "d[3] = min(a, b) + sqrt(abs(c));",
        "hop(16) { b = b + 1; }",
        "c{0,2} = a(1) - -2;",
        "out = a > b ? c : d[1] + 0x400921FB54442D18;",
    };
    for (int i = 2; i < lines; ++i) {
        text += statements[i % 5];
        text += "\r\n";
    }
    return text;
}

void BM_FormatDspCode(benchmark::State& state) {
    const std::string text = DspText(int(state.range(0)));
    for (auto _ : state) {
        ColourSpanList spans;
        if (FormatDspCode(text, spans) != -1) throw std::runtime_error("the text does not colour whole");
        benchmark::DoNotOptimize(spans.GetSize());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_FormatDspCode)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_TranslateSameDspCode(benchmark::State& state) {
    const CString text(std::string_view(DspText(int(state.range(0)))));
    for (auto _ : state) {
        const DspTranslation translation = TranslateDspCodeWithReport(text);
        if (!translation.succeeded) throw std::runtime_error(translation.error.GetString());
        benchmark::DoNotOptimize(translation.text.GetLength());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.GetLength()));
}
BENCHMARK(BM_TranslateSameDspCode)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
