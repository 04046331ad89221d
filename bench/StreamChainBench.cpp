// A mono path of N stream Add primitives in a chain (in0 from the one before, in1 unlinked),
// between the mono input and output pins of a plug-in:
// - BM_StreamChainBuild: creating the plug-in instance as a host does it (the entry reads the
//   schematic, connects the pins, relinks the loaded components and builds the section);
// - BM_StreamChainRelink: relinking the typed chain from its head, as refreshing the head
//   component does (RefreshConnectors), against the same relink with every walk repeated
//   (BM_StreamChainRelinkRepeatingWalks, the way relinks went before the tracker).
// Ten times the primitives must cost about ten times the time; the figures are also per primitive.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/ProcessGlobals.h"
#include "core/TypeWalkTracker.h"
#include "platform/mfc/CFile.h"
#include "plugin/CVst2Synth.h"
#include "plugin/PluginProcessState.h"
#include "plugin/PluginStartup.h"
#include "tools/PluginSchematicBuilder.h"
#include "tools/VstTestHost.h"

namespace {

namespace build = qm::pluginbuild;
using qm::vsthost::VstTestHost;

constexpr int kStreamAdd = 15;

std::vector<BYTE> ChainArchive(int primitives) {
    build::PluginSchematic schematic;
    CInstCustom& module = *schematic.module;
    schematic.synth.SetRecompileSuspended(true);
    CInst* previous = build::AddPort(module, build::kMonoInputPort, 2, 4, "In");
    CInst* out = build::AddPort(module, build::kMonoOutputPort, 200, 4, "Out");
    for (int i = 0; i < primitives; ++i) {
        CInst* add = build::AddComponent(module, kStreamAdd, 10 + i % 180, 4 + i / 180);
        module.LinkPins(previous, add, 0, 0);
        previous = add;
    }
    module.LinkPins(previous, out, 0, 0);
    return build::WritePluginArchive(module, build::MakeSettings("Chain", "Tallowbrook", "QmCh", 1, false), false);
}

void InstallSchematic(const std::vector<BYTE>& archive) {
    PluginProcessState& process = GetPluginProcessState();
    std::lock_guard<std::recursive_mutex> lock(process.mutex);
    process.schematicStream = std::make_unique<CMemFile>(1024);
    process.schematicStream->Write(archive.data(), static_cast<UINT>(archive.size()));
    process.schematicStream->SeekToBegin();
}

AEffect* CreateInstance(VstTestHost& host, const std::vector<BYTE>& archive) {
    InstallSchematic(archive);
    return host.CreateWith(&CreatePluginInstance);
}

// The instance passes its input through: the built section is the chain.
bool PassesThrough(AEffect* effect) {
    constexpr VstInt32 kFrames = 64;
    VstTestHost::Start(effect, 48000.0f, kFrames);
    std::vector<float> input(kFrames, 0.25f), output(kFrames, 0.0f);
    float* in[] = {input.data()};
    float* out[] = {output.data()};
    effect->processReplacing(effect, in, out, kFrames);
    return output[kFrames - 1] == 0.25f;
}

void CountPrimitives(benchmark::State& state, int primitives) {
    state.SetItemsProcessed(state.iterations() * primitives);
    state.counters["us_per_primitive"] = benchmark::Counter(static_cast<double>(state.iterations()) * primitives * 1e-6,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StreamChainBuild(benchmark::State& state) {
    const std::int32_t savedMode = RunMode;
    const int primitives = static_cast<int>(state.range(0));
    const std::vector<BYTE> archive = ChainArchive(primitives);
    VstTestHost host;
    {
        AEffect* effect = CreateInstance(host, archive);
        if (!effect || !PassesThrough(effect)) state.SkipWithError("the chain does not pass its input through");
        host.CloseAll();
    }
    for (auto _ : state) {
        state.PauseTiming();
        InstallSchematic(archive);
        state.ResumeTiming();
        AEffect* effect = host.CreateWith(&CreatePluginInstance);
        state.PauseTiming();
        if (!effect) {
            state.SkipWithError("the chain plug-in made no instance");
            break;
        }
        host.Close(effect);
        state.ResumeTiming();
    }
    SetRunMode(savedMode);
    CountPrimitives(state, primitives);
}
BENCHMARK(BM_StreamChainBuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void RunChainRelink(benchmark::State& state, bool repeatWalks) {
    const std::int32_t savedMode = RunMode;
    const int primitives = static_cast<int>(state.range(0));
    VstTestHost host;
    AEffect* effect = CreateInstance(host, ChainArchive(primitives));
    if (!effect) {
        state.SkipWithError("the chain plug-in made no instance");
        return;
    }
    // The first Add: the target of the input pin's port.
    CInstCustom* top = static_cast<CVst2Synth*>(AudioEffect::FromEffect(effect))->GetTopModule();
    CInst* head = nullptr;
    for (const auto& component : top->GetContents().GetComponents())
        if (component && component->GetTypeId() == kStreamAdd && !head) head = component.get();
    CConnectorIn* in0 = head ? static_cast<CConnectorIn*>(head->GetInputConnector(0)) : nullptr;
    if (!in0 || !ConnectorTypeHasTrait(in0->GetType(), PolyOrMono)) {
        state.SkipWithError("the chain is not typed mono");
        return;
    }
    std::unique_ptr<type_walk::RepeatAllWalks> repeat;
    if (repeatWalks) repeat = std::make_unique<type_walk::RepeatAllWalks>();
    for (auto _ : state) head->RefreshConnectors();
    repeat.reset();
    host.CloseAll();
    SetRunMode(savedMode);
    CountPrimitives(state, primitives);
}

void BM_StreamChainRelink(benchmark::State& state) { RunChainRelink(state, false); }
BENCHMARK(BM_StreamChainRelink)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StreamChainRelinkRepeatingWalks(benchmark::State& state) { RunChainRelink(state, true); }
BENCHMARK(BM_StreamChainRelinkRepeatingWalks)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
