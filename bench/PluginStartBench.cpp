// What a host pays to start a plug-in: dlopen of the library, its entry point and one instance,
// in a fresh process (tools/qm-plugin-start), as CPU time of that process (all its threads) and
// the resident memory it added, also in parts: the dlopen alone, the first instance, and a second
// instance made after it (outside the CPU time). Ours is the demo exported with and without its Ruby component;
// the baseline is a packaged plug-in of Debian's with an editor, started the same way. The
// editor is not opened: no display is needed, and none may be reached.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchPaths.h"
#include "support/TempFolder.h"
#include "tools/DemoSchematic.h"

extern char** environ;

namespace {

namespace demo = qm::demo;

constexpr const char* kPackagedPlugin = "/usr/lib/vst/PingPongPan-vst.so";

struct StartCost {
    double cpuSeconds = -1.0;
    double residentMib = 0.0;
    // Its parts: the dlopen, the first instance; and a second instance made after it.
    double openMib = 0.0;
    double instanceMib = 0.0;
    double secondMib = 0.0;
};

// One start in a child process; its standard output carries the figures, its standard error is
// kept so a failure can say why. DISPLAY is left out of the child's environment: a start that
// tried to reach a display would show in the figures and in the error text.
StartCost StartOnce(const std::string& plugin, std::string& error) {
    int out[2];
    if (pipe(out) != 0) return {};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string tool = QM_PLUGIN_START_TOOL, path = plugin;
    char* argv[] = {tool.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0) text.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "qm-plugin-start failed on " + plugin;
        return {};
    }
    long long cpu = 0;
    long rss = 0, open = 0, instance = 0, second = 0;
    if (std::sscanf(text.c_str(), "cpu_us %lld rss_kib %ld open_rss_kib %ld instance_rss_kib %ld second_rss_kib %ld",
                    &cpu, &rss, &open, &instance, &second) != 5) {
        error = "qm-plugin-start printed " + text;
        return {};
    }
    const auto mib = [](long kib) { return static_cast<double>(kib) / 1024.0; };
    return StartCost{static_cast<double>(cpu) * 1e-6, mib(rss), mib(open), mib(instance), mib(second)};
}

// A start that fails is counted (failed_starts) and said on standard error, and the next one is
// tried: on a loaded machine the demo's start with Ruby has been seen to fail now and then.
void TimeStarts(benchmark::State& state, const std::string& plugin) {
    double resident = 0.0, opened = 0.0, instance = 0.0, second = 0.0;
    int failed = 0;
    for (auto _ : state) {
        std::string error;
        StartCost cost = StartOnce(plugin, error);
        for (int retry = 0; cost.cpuSeconds < 0 && retry < 3; ++retry) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failed;
            cost = StartOnce(plugin, error);
        }
        if (cost.cpuSeconds < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(cost.cpuSeconds);
        resident += cost.residentMib;
        opened += cost.openMib;
        instance += cost.instanceMib;
        second += cost.secondMib;
    }
    state.counters["rss_mib"] = benchmark::Counter(resident, benchmark::Counter::kAvgIterations);
    state.counters["open_rss_mib"] = benchmark::Counter(opened, benchmark::Counter::kAvgIterations);
    state.counters["instance_rss_mib"] = benchmark::Counter(instance, benchmark::Counter::kAvgIterations);
    state.counters["second_rss_mib"] = benchmark::Counter(second, benchmark::Counter::kAvgIterations);
    state.counters["failed_starts"] = failed;
}

// The demo written once per benchmark from the real library's template.
std::string WriteDemo(const qm::test::TempFolder& folder, const char* noteText) {
    const std::string path = folder.Path() + "/" + demo::kPluginName + ".so";
    const std::string failure = demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder.Path(), path,
                                                  demo::DemoPluginArchive(demo::kVoiceCode, demo::panel::kNoteCode, noteText));
    if (!failure.empty()) throw std::runtime_error(failure);
    return path;
}

void BM_PluginStartPackaged(benchmark::State& state) {
    if (access(kPackagedPlugin, R_OK) != 0) {
        state.SkipWithError("the packaged plug-in is not installed (scripts/setup installs it)");
        return;
    }
    TimeStarts(state, kPackagedPlugin);
}
BENCHMARK(BM_PluginStartPackaged)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_PluginStartDemoWithoutRuby(benchmark::State& state) {
    const qm::test::TempFolder folder;
    TimeStarts(state, WriteDemo(folder, "C-4"));
}
BENCHMARK(BM_PluginStartDemoWithoutRuby)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_PluginStartDemo(benchmark::State& state) {
    const qm::test::TempFolder folder;
    TimeStarts(state, WriteDemo(folder, nullptr));
}
BENCHMARK(BM_PluginStartDemo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
