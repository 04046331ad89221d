// Cost of entering generated code through the trampoline: an empty section (prologue and
// epilogue only), a section of 100 SSE instructions, and the guarded path of the editing mode.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/GlueSnippets.h"
#include "platform/CodeFaultGuard.h"
#include "platform/ExecutableMemory.h"
#include "platform/GeneratedCodeCall.h"

namespace {

class Section {
public:
    explicit Section(int instructions) {
        std::vector<std::uint8_t> code;
        auto append = [&code](const CompiledCodeUnit& unit) {
            code.insert(code.end(), unit.GetStageData(1), unit.GetStageData(1) + unit.GetStageLength(1));
        };
        append(*GetGlueSnippet(0));
        std::string body;
        for (int i = 0; i < instructions; ++i) body += i % 2 ? "mulps xmm1,xmm0;" : "addps xmm0,[rbp+12608];";
        if (!body.empty()) append(*Assemble(CString(body.c_str()), 2));
        append(*GetGlueSnippet(1));
        m_code = AllocateExecutable(code);
        m_area = static_cast<std::uint8_t*>(std::aligned_alloc(64, 0x4000));
        std::memset(m_area, 0, 0x4000);
    }
    ~Section() {
        qm::FreeExecutableMemory(m_code);
        std::free(m_area);
    }
    void Call(int counter) { qm::CallGeneratedCode(m_code, counter, m_area); }
    void CallGuarded(int counter) { qm::CallGeneratedCodeGuarded(m_code, counter, m_area); }

private:
    static void* AllocateExecutable(const std::vector<std::uint8_t>& code) {
        void* block = qm::AllocateExecutableMemory(code.size());
        std::memcpy(block, code.data(), code.size());
        qm::MakeMemoryExecutable(block);
        return block;
    }
    void* m_code;
    std::uint8_t* m_area;
};

void BM_TrampolineEmptySection(benchmark::State& state) {
    Section section(0);
    int counter = 0;
    for (auto _ : state) section.Call(counter++);
}
BENCHMARK(BM_TrampolineEmptySection)->Iterations(10000000);

void BM_TrampolineHundredInstructions(benchmark::State& state) {
    Section section(100);
    int counter = 0;
    for (auto _ : state) section.Call(counter++);
}
BENCHMARK(BM_TrampolineHundredInstructions);

void BM_TrampolineGuardedEmptySection(benchmark::State& state) {
    Section section(0);
    int counter = 0;
    for (auto _ : state) section.CallGuarded(counter++);
}
BENCHMARK(BM_TrampolineGuardedEmptySection);

}  // namespace
