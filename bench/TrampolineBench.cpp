// Cost of entering generated code: per sample inside a scope, single calls with and without the
// fault guard, and a section of 100 SSE instructions. The baselines of the same run are a plain
// indirect call of the section through a Windows-convention function pointer and a bare thunk
// that saves the same registers as the trampoline and nothing else.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/CodeFaultRecord.h"
#include "core/ProcessGlobals.h"
#include "platform/CodeFaultGuard.h"
#include "platform/ExecutableMemory.h"
#include "platform/GeneratedCodeCall.h"
#include "streamcode/GlueSnippets.h"

// rdi = code, esi = sample counter, rdx = data area; the register saves of the trampoline, no
// processor state and no guard.
extern "C" void BenchBareThunk(const void* code, std::int32_t sampleCounter, void* dataArea);
asm(R"(
    .text
    .p2align 4
    .globl BenchBareThunk
    .hidden BenchBareThunk
    .type BenchBareThunk, @function
    .intel_syntax noprefix
BenchBareThunk:
    push rbp
    mov rbp, rsp
    push rbx
    push rsi
    push rdi
    push r12
    push r13
    push r14
    push r15
    sub rsp, 200
    movaps [rsp+32], xmm6
    movaps [rsp+48], xmm7
    movaps [rsp+64], xmm8
    movaps [rsp+80], xmm9
    movaps [rsp+96], xmm10
    movaps [rsp+112], xmm11
    movaps [rsp+128], xmm12
    movaps [rsp+144], xmm13
    movaps [rsp+160], xmm14
    movaps [rsp+176], xmm15
    mov rax, rdi
    mov ecx, esi
    call rax
    movaps xmm6, [rsp+32]
    movaps xmm7, [rsp+48]
    movaps xmm8, [rsp+64]
    movaps xmm9, [rsp+80]
    movaps xmm10, [rsp+96]
    movaps xmm11, [rsp+112]
    movaps xmm12, [rsp+128]
    movaps xmm13, [rsp+144]
    movaps xmm14, [rsp+160]
    movaps xmm15, [rsp+176]
    add rsp, 200
    pop r15
    pop r14
    pop r13
    pop r12
    pop rdi
    pop rsi
    pop rbx
    pop rbp
    ret
    .att_syntax prefix
    .size BenchBareThunk, .-BenchBareThunk
)");

namespace {

using SectionFunction = void(__attribute__((ms_abi)) *)(std::int32_t, void*);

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
        m_length = static_cast<std::int32_t>(code.size());
        m_code = AllocateExecutable(code);
        m_area = static_cast<std::uint8_t*>(std::aligned_alloc(64, 0x4000));
        std::memset(m_area, 0, 0x4000);
    }
    ~Section() {
        qm::FreeExecutableMemory(m_code);
        std::free(m_area);
    }
    const void* Code() const { return m_code; }
    std::int32_t Length() const { return m_length; }
    void* Area() const { return m_area; }
    SectionFunction Function() const { return reinterpret_cast<SectionFunction>(m_code); }

private:
    static void* AllocateExecutable(const std::vector<std::uint8_t>& code) {
        void* block = qm::AllocateExecutableMemory(code.size());
        std::memcpy(block, code.data(), code.size());
        qm::MakeMemoryExecutable(block);
        return block;
    }
    void* m_code;
    std::int32_t m_length;
    std::uint8_t* m_area;
};

// Baseline: the section called like any C++ function of the Windows convention.
void BM_CallPlainIndirect(benchmark::State& state) {
    Section section(0);
    SectionFunction function = section.Function();
    benchmark::DoNotOptimize(function);
    int counter = 0;
    for (auto _ : state) function(counter++, section.Area());
}
BENCHMARK(BM_CallPlainIndirect);

// Baseline: the same register saves as the trampoline, nothing else.
void BM_CallBareThunk(benchmark::State& state) {
    Section section(0);
    int counter = 0;
    for (auto _ : state) BenchBareThunk(section.Code(), counter++, section.Area());
}
BENCHMARK(BM_CallBareThunk);

// The per-sample call: one scope for all the calls.
void BM_CallInScope(benchmark::State& state) {
    Section section(0);
    qm::GeneratedCodeScope scope;
    int counter = 0;
    for (auto _ : state) scope.Call(section.Code(), counter++, section.Area());
}
BENCHMARK(BM_CallInScope);

// The same through the protocol of the editing run mode (skip while faulted, record a fault).
void BM_CallInScopeEditingProtocol(benchmark::State& state) {
    Section section(0);
    std::int32_t savedRunMode = RunMode;
    SetRunMode(0);
    {
        GeneratedCodeRun run;
        int counter = 0;
        for (auto _ : state) run.Call(section.Code(), section.Length(), counter++, section.Area());
    }
    SetRunMode(savedRunMode);
}
BENCHMARK(BM_CallInScopeEditingProtocol);

// A short piece: a scope of its own for every 32 samples; the time is per call.
void BM_CallInScopesOf32(benchmark::State& state) {
    Section section(0);
    int counter = 0;
    for (auto _ : state) {
        qm::GeneratedCodeScope scope;
        for (int i = 0; i < 32; ++i) scope.Call(section.Code(), counter++, section.Area());
    }
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_CallInScopesOf32);

// A single call with the guard: a scope of its own.
void BM_TrampolineGuardedEmptySection(benchmark::State& state) {
    Section section(0);
    int counter = 0;
    for (auto _ : state) qm::CallGeneratedCodeGuarded(section.Code(), counter++, section.Area());
}
BENCHMARK(BM_TrampolineGuardedEmptySection);

void BM_TrampolineEmptySection(benchmark::State& state) {
    Section section(0);
    int counter = 0;
    for (auto _ : state) qm::CallGeneratedCode(section.Code(), counter++, section.Area());
}
BENCHMARK(BM_TrampolineEmptySection);

void BM_TrampolineHundredInstructions(benchmark::State& state) {
    Section section(100);
    int counter = 0;
    for (auto _ : state) qm::CallGeneratedCode(section.Code(), counter++, section.Area());
}
BENCHMARK(BM_TrampolineHundredInstructions);

void BM_CallInScopeHundredInstructions(benchmark::State& state) {
    Section section(100);
    qm::GeneratedCodeScope scope;
    int counter = 0;
    for (auto _ : state) scope.Call(section.Code(), counter++, section.Area());
}
BENCHMARK(BM_CallInScopeHundredInstructions);

}  // namespace
