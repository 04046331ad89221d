// Colouring an assembler text for the editor (FormatAsmCode: the assembler's grammar with the
// formatter's colour hooks, the flat spans appended) against assembling the same text for the
// x86-64 target (the same grammar with the emitting hooks, the code unit built), at 5,000 and
// 50,000 lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "asm/AsmFormat.h"
#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"

namespace {

// Declarations, then instructions of every operand kind in turn, one a line, with a label and a
// jump to it, a stage directive and a comment now and then.
std::string AsmText(int lines) {
    std::string text = "streamin in; streamout out;\r\nfloat a, b[16], c = {1, 2, 3, 4}; int n;\r\n";
    const char* const statements[] = {
        "movaps xmm0, in; // the input",
        "mulps xmm0, c;",
        "addps xmm0, b[ecx*4+16];",
        "mov eax, [esi+ebx*4-16];",
        "add eax, 0x7FFF;",
        "fld st(1);",
        "shl eax, cl;",
        "mov rax, 5000000000;",
        "movaps out, xmm0;",
        "stage 2;",
    };
    int label = 0;
    for (int i = 2; i < lines; ++i) {
        if (i % 50 == 0) {
            text += "l" + std::to_string(label) + ": jnz l" + std::to_string(label) + ";\r\n";
            ++label;
            continue;
        }
        text += statements[i % 10];
        text += "\r\n";
    }
    return text;
}

void BM_FormatAsmCode(benchmark::State& state) {
    const std::string text = AsmText(int(state.range(0)));
    for (auto _ : state) {
        ColourSpanList spans;
        if (FormatAsmCode(text, spans) != -1) throw std::runtime_error("the text does not colour whole");
        benchmark::DoNotOptimize(spans.GetSize());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_FormatAsmCode)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_AssembleSameAsmText(benchmark::State& state) {
    const CString text(std::string_view(AsmText(int(state.range(0)))));
    for (auto _ : state) {
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(text, AsmTargetX86_64);
        if (unit->IsFailed()) throw std::runtime_error("the text does not assemble");
        benchmark::DoNotOptimize(unit.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.GetLength()));
}
BENCHMARK(BM_AssembleSameAsmText)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
