// Saving the preferences: every stored setting in one locked rewrite of the registry file, against
// the floor of that (one atomic rewrite of the same bytes) and against writing values one by one,
// each a rewrite of its own. The registry lives in a temporary folder on the disk of /tmp.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "core/CRegistryKey.h"
#include "platform/AtomicFileWriter.h"
#include "support/UserFolders.h"

namespace {

constexpr const char* kKey = "Software\\Tallowbrook\\Quillmere";

void CountSyncs(benchmark::State& state, unsigned long long before) {
    state.counters["fsyncs"] = benchmark::Counter(
        double(qm::AtomicFileWriter::SyncCountOnThisThread() - before), benchmark::Counter::kAvgIterations);
}

void BM_PreferencesSave(benchmark::State& state) {
    qm::test::ScopedUserFolders user;
    CPreferences prefs;
    prefs.m_windowPlacement.length = sizeof(WINDOWPLACEMENT);
    prefs.Save();
    const unsigned long long before = qm::AtomicFileWriter::SyncCountOnThisThread();
    for (auto _ : state) prefs.Save();
    CountSyncs(state, before);
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMillisecond);

// The floor: the registry file as a save leaves it, written once through the atomic writer.
void BM_RegistryFileRewriteBaseline(benchmark::State& state) {
    qm::test::ScopedUserFolders user;
    CPreferences prefs;
    prefs.m_windowPlacement.length = sizeof(WINDOWPLACEMENT);
    prefs.Save();
    std::ifstream in(user.RegistryFile(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string copy = user.RegistryFile() + ".copy";
    const unsigned long long before = qm::AtomicFileWriter::SyncCountOnThisThread();
    for (auto _ : state) {
        qm::AtomicFileWriter writer(copy, 0600);
        writer.Write(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(writer.Commit());
    }
    CountSyncs(state, before);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_RegistryFileRewriteBaseline)->Unit(benchmark::kMillisecond);

// As many 4-byte values as a save writes, each through its own call outside a batch.
void BM_RegistryValuesOneByOne(benchmark::State& state) {
    qm::test::ScopedUserFolders user;
    CRegistryKey key;
    key.Open(kKey, true, false);
    const unsigned long long before = qm::AtomicFileWriter::SyncCountOnThisThread();
    for (auto _ : state)
        for (int i = 0; i < 101; ++i) key.WriteInt(("Value " + std::to_string(i)).c_str(), i);
    CountSyncs(state, before);
}
BENCHMARK(BM_RegistryValuesOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
