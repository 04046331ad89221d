// Parsing state-machine descriptions of 1,000 and 10,000 states (each with one transition) against
// a plain loop that scans the same text for its semicolons, and an event in a 10,000-state machine
// against a bare hash-map lookup of the target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "catalogue/ComponentCreation.h"
#include "components/generic/CInstStateMachine.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

using namespace connector_types;

// State i goes to state i + 1 on event 1; the last goes back to 0.
std::string Ring(std::int64_t states) {
    // For three states the text is "s0; 1->1;", "s1; 1->2;", "s2; 1->0;", one per line. That is
    // two semicolons per state, which is what the scan baseline counts.
    std::string text;
    for (std::int64_t i = 0; i < states; ++i)
        text += "s" + std::to_string(i) + "; 1->" + std::to_string((i + 1) % states) + ";\n";
    return text;
}

void BM_StateMachineParse(benchmark::State& state) {
    const std::string text = Ring(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ParseStateMachineDescription(text).states.size());
    // Parse and scan both report the length of the same text, so their bytes-per-second figures
    // compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_PlainSemicolonScan(benchmark::State& state) {
    const std::string text = Ring(state.range(0));
    for (auto _ : state) {
        // Makes the compiler assume the text may have been read or changed, so the count over an
        // unchanging string is not done once and moved out of the loop.
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), ';'));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_StateMachineEvent(benchmark::State& state) {
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    CInst* machine = root.GetContents().AddComponent(CreateComponent(268, &synth, &root, 0, 0));
    auto* feed = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
    feed->AddOutput(kInt);
    // The feed supplies the event number, and 1 matches the "1->" that Ring writes for each state.
    // As the ring is closed, the event finds a transition however many iterations run.
    feed->intValue = 1;
    ConnectComponents(root, feed->Out(0), *static_cast<CConnectorIn*>(machine->GetInputForLink(0)));
    static_cast<CInstStateMachine*>(machine)->ParseDescription(Ring(state.range(0)));
    for (auto _ : state) machine->L2R_TriggerId(synth.NextTriggerId(), 0);
    benchmark::DoNotOptimize(machine->R2L_GetInt(0, 0));
}

void BM_PlainHashLookup(benchmark::State& state) {
    std::unordered_map<std::int32_t, std::int32_t> next;
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (std::int32_t i = 0; i < n; ++i) next[i] = (i + 1) % n;
    std::int32_t current = 0;
    for (auto _ : state) {
        // The ring again: keys and targets both cover 0 to n - 1, so find never returns end() and
        // can be dereferenced unchecked. Each result is the next key, which makes the lookups
        // depend on one another instead of repeating one that could be hoisted.
        current = next.find(current)->second;
        benchmark::DoNotOptimize(current);
    }
}

BENCHMARK(BM_StateMachineParse)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSemicolonScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateMachineEvent)->Arg(10000);
BENCHMARK(BM_PlainHashLookup)->Arg(10000);

}  // namespace
