// The assembler on a 100,000-instruction text of general-purpose code, in process and as the qm-asm
// command, and GNU as on the same program after a mechanical conversion to its Intel syntax, as
// the reference for the ratios; and texts with many variables at two sizes. A command is timed by
// the CPU time of its process (user and system, from wait4), which a loaded machine's scheduling
// does not inflate as it does wall time; its wall time is the counter wall_ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchPaths.h"
#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

constexpr int kInstructionCount = 100000;
constexpr int kVariableCount = 16;

// A mix of what generated code does: register and memory arithmetic, variables with lane indexes,
// addresses with base, index and displacement, shifts, stack, 64-bit moves, compares and
// branches to labels in both directions.
std::string MakeText(int instructions) {
    static const char* regs[] = {"eax", "ecx", "edx", "ebx", "esi", "edi"};
    static const char* regs64[] = {"rax", "rcx", "rdx", "rbx", "rsi", "rdi"};
    std::string text = "int v0";
    for (int v = 1; v < kVariableCount; ++v) text += ", v" + std::to_string(v);
    text += ";\n";
    int emitted = 0;
    int label = 0;
    while (emitted < instructions) {
        const int k = emitted;
        const std::string a = regs[k % 6], b = regs[(k / 6 + 1) % 6], v = "v" + std::to_string(k % kVariableCount);
        std::string lines[] = {
            "add " + a + ", " + b + ";",
            "mov " + a + ", " + v + "[" + std::to_string(k % 4) + "];",
            "sub " + v + ", " + b + ";",
            "and " + a + ", 0x7FFF;",
            "imul " + a + ", [" + b + "+esi*4+" + std::to_string(16 + k % 64) + "];",
            "shl " + a + ", " + std::to_string(k % 31) + ";",
            "mov " + std::string(regs64[k % 6]) + ", " + std::to_string(5000000000LL + k) + ";",
            "cmp " + a + ", " + std::to_string(k) + ";",
            "l" + std::to_string(label) + ": jnz l" + std::to_string(label) + ";",
            "push " + a + "; pop " + b + ";",
        };
        for (const std::string& line : lines) {
            text += line;
            text += '\n';
            emitted += line.find("push") == 0 ? 2 : 1;
        }
        ++label;
    }
    return text;
}

std::string Trim(const std::string& s) {
    std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The mechanical conversion: statements split at ";", declarations become rbp offsets, variable
// operands and bracketed addresses become sized memory operands with 64-bit address registers.
std::string ToGnuAs(const std::string& text) {
    static const std::map<std::string, std::string> wide = {{"eax", "rax"}, {"ecx", "rcx"}, {"edx", "rdx"},
                                                            {"ebx", "rbx"}, {"esi", "rsi"}, {"edi", "rdi"},
                                                            {"ebp", "rbp"}, {"esp", "rsp"}};
    std::map<std::string, int> offsets;
    std::ostringstream out;
    out << ".intel_syntax noprefix\n";
    std::stringstream statements(text);
    std::string statement;
    while (std::getline(statements, statement, ';')) {
        statement = Trim(statement);
        if (statement.empty()) continue;
        if (statement.rfind("int ", 0) == 0) {
            std::stringstream names(statement.substr(4));
            std::string name;
            while (std::getline(names, name, ',')) offsets[Trim(name)] = 0x3140 + 16 * static_cast<int>(offsets.size());
            continue;
        }
        std::size_t colon = statement.find(':');
        if (colon != std::string::npos) {
            out << statement.substr(0, colon + 1) << '\n';
            statement = Trim(statement.substr(colon + 1));
            if (statement.empty()) continue;
        }
        std::size_t space = statement.find(' ');
        std::string mnemonic = statement.substr(0, space);
        std::vector<std::string> operands;
        if (space != std::string::npos) {
            std::stringstream list(statement.substr(space + 1));
            std::string operand;
            while (std::getline(list, operand, ',')) operands.push_back(Trim(operand));
        }
        bool is64 = mnemonic == "push" || mnemonic == "pop";
        for (const std::string& operand : operands)
            if (operand.size() == 3 && operand[0] == 'r') is64 = true;
        out << mnemonic;
        for (std::size_t i = 0; i < operands.size(); ++i) {
            std::string operand = operands[i];
            std::string name = operand.substr(0, operand.find('['));
            if (offsets.count(name)) {
                int lane = operand.size() > name.size() ? std::atoi(operand.c_str() + name.size() + 1) : 0;
                operand = "[rbp+" + std::to_string(offsets[name] + 4 * lane) + "]";
            } else if (operand.front() != '[') {  // register, number or label
                // push and pop of a register are always 64-bit in 64-bit code.
                if (is64 && wide.count(operand)) operand = wide.at(operand);
                out << (i ? ", " : " ") << operand;
                continue;
            }
            for (const auto& [narrow, broad] : wide) {
                for (std::size_t at = operand.find(narrow); at != std::string::npos; at = operand.find(narrow))
                    operand.replace(at, 3, broad);
            }
            out << (i ? ", " : " ") << (is64 ? "QWORD PTR " : "DWORD PTR ") << operand;
        }
        out << '\n';
    }
    return out.str();
}

const std::string& BenchText() {
    static const std::string text = MakeText(kInstructionCount);
    return text;
}

void BM_Assemble100kInstructions(benchmark::State& state) {
    const CString text{std::string_view(BenchText())};
    for (auto _ : state) {
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(text, AsmTargetX86_64);
        if (unit->IsFailed()) {
            state.SkipWithError("the benchmark text did not assemble");
            break;
        }
        benchmark::DoNotOptimize(unit->GetStageLength(1));
    }
    state.SetItemsProcessed(state.iterations() * kInstructionCount);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(BenchText().size()));
}
BENCHMARK(BM_Assemble100kInstructions)->Unit(benchmark::kMillisecond);

// A glue-snippet-sized text: the per-assembly cost (unit, name tables) that many small texts pay
// at a schematic load.
void BM_AssembleSnippet(benchmark::State& state) {
    const CString text("float tmp; mov eax, tmp[1]; add eax, [esi+ecx*4+16]; l: dec ecx; jnz l; ret;");
    for (auto _ : state) benchmark::DoNotOptimize(Assemble(text, AsmTargetX86_64)->GetStageLength(1));
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_AssembleSnippet);

// Many variables, each declared in a statement of its own and then used by one instruction: the
// cost per variable must not grow with their number.
std::string MakeVariablesText(int variables) {
    std::string text;
    for (int v = 0; v < variables; ++v) text += "int v" + std::to_string(v) + ";\n";
    for (int v = 0; v < variables; ++v) text += "mov eax, v" + std::to_string(v) + ";\n";
    return text;
}

void BM_AssembleDeclaredVariables(benchmark::State& state) {
    const int variables = static_cast<int>(state.range(0));
    const std::string source = MakeVariablesText(variables);
    const CString text{std::string_view(source)};
    for (auto _ : state) {
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(text, AsmTargetX86_64);
        if (unit->IsFailed() || unit->GetVariableCount() != variables) {
            state.SkipWithError("the variables text did not assemble");
            break;
        }
        benchmark::DoNotOptimize(unit->GetStageLength(1));
    }
    state.SetItemsProcessed(state.iterations() * variables);
}
BENCHMARK(BM_AssembleDeclaredVariables)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// One run of a command, standard output thrown away: the CPU seconds of its process, or a
// negative number when it fails.
double RunCommand(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    const bool ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                    wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok ? Seconds(usage.ru_utime) + Seconds(usage.ru_stime) : -1.0;
}

// Each iteration one run of the command, timed by its process's CPU time.
void TimeCommand(benchmark::State& state, const std::vector<std::string>& command, const char* failure) {
    double wall = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = RunCommand(command);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cpu < 0) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(cpu);
    }
    state.counters["wall_ms"] = benchmark::Counter(wall * 1e3, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kInstructionCount);
}

void BM_GnuAs100kInstructions(benchmark::State& state) {
    const qm::test::TempFolder folder;
    const std::string source = folder.Path() + "/bench.s", object = folder.Path() + "/bench.o";
    std::ofstream(source) << ToGnuAs(BenchText());
    TimeCommand(state, {"as", "--64", "-msyntax=intel", "-mnaked-reg", "-o", object, source},
                "as failed (is binutils installed?)");
}
BENCHMARK(BM_GnuAs100kInstructions)->Unit(benchmark::kMillisecond)->UseManualTime();

// The assembler as a command on the same text, as as is run: process start, reading the file,
// assembling, and printing the unit (1.5 MB of hex) to a discarded standard output.
void BM_QmAsmCommand100kInstructions(benchmark::State& state) {
    const qm::test::TempFolder folder;
    const std::string source = folder.Path() + "/bench.asm";
    std::ofstream(source) << BenchText();
    TimeCommand(state, {QM_ASM_TOOL, source}, "qm-asm failed");
}
BENCHMARK(BM_QmAsmCommand100kInstructions)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
