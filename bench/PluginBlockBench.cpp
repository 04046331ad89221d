// The plug-in shell's cost per host block: a plug-in of two audio pins passed through and two
// parameters, driven through its record's processReplacing, against the same instance's engine
// rendering the same block directly (CSynth::RenderBlock), in one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "plugin/CVst2Synth.h"
#include "plugin/PluginProcessState.h"
#include "plugin/PluginStartup.h"
#include "tools/PluginSchematicBuilder.h"
#include "tools/VstTestHost.h"

namespace {

namespace build = qm::pluginbuild;
using qm::vsthost::VstTestHost;

constexpr int kMaxFrames = 512;

struct DemoInstance {
    // The run mode is saved before anything else happens here, so the destructor can put back the
    // value the process had before this instance.
    DemoInstance() : savedMode(RunMode) {
        build::PluginSchematic schematic;
        build::BuildDemoSchematic(*schematic.module);
        const std::vector<BYTE> archive = build::WritePluginArchive(
            *schematic.module, build::MakeSettings("Demo", "Tallowbrook", "abcd", 1, false), false);
        PluginProcessState& process = GetPluginProcessState();
        {
            // The schematic goes into the process-wide state under its mutex, and the block ends
            // the lock before the host creates the instance.
            std::lock_guard<std::recursive_mutex> lock(process.mutex);
            // Assigning here frees any stream an earlier DemoInstance left in the shared state, so
            // each instance starts from its own archive.
            process.schematicStream = std::make_unique<CMemFile>(1024);
            process.schematicStream->Write(archive.data(), static_cast<UINT>(archive.size()));
        }
        effect = host.CreateWith(&CreatePluginInstance);
        // The host is started with the largest block, 512 frames, which covers both measured
        // sizes, 64 and 512.
        VstTestHost::Start(effect, 48000.0f, kMaxFrames);
        for (auto& channel : inputs) channel.assign(kMaxFrames, 0.25f);
        for (auto& channel : outputs) channel.assign(kMaxFrames, 0.0f);
        for (int c = 0; c < 2; ++c) {
            // These pointers refer to the vectors' own buffers, so the vectors must not be resized
            // after this point.
            in[c] = inputs[c].data();
            out[c] = outputs[c].data();
        }
    }
    ~DemoInstance() {
        // The effect is closed first, while the host and the buffers still exist; only then is the
        // run mode restored.
        host.CloseAll();
        SetRunMode(savedMode);
    }
    // The cast is unchecked: it relies on the effect having been made by CreatePluginInstance as a
    // CVst2Synth.
    CSynth& Engine() { return *static_cast<CVst2Synth*>(AudioEffect::FromEffect(effect))->GetSynth(); }

    std::int32_t savedMode;
    VstTestHost host;
    AEffect* effect = nullptr;
    std::vector<float> inputs[2], outputs[2];
    float* in[2] = {};
    float* out[2] = {};
};

void BM_PluginProcessReplacing(benchmark::State& state) {
    DemoInstance demo;
    const auto frames = static_cast<VstInt32>(state.range(0));
    for (auto _ : state) {
        demo.effect->processReplacing(demo.effect, demo.in, demo.out, frames);
        // Makes the compiler treat the output buffers as read, so the writes of each block cannot
        // be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_PluginProcessReplacing)->Arg(64)->Arg(512);

// The baseline: the same engine's block without the shell.
void BM_PluginEngineRenderBlock(benchmark::State& state) {
    DemoInstance demo;
    const auto frames = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        // Engine() is looked up again on every pass, so its few pointer steps are part of the
        // baseline. Buffers and frame counts match those of the processReplacing run.
        demo.Engine().RenderBlock(demo.in, demo.out, 0, frames, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_PluginEngineRenderBlock)->Arg(64)->Arg(512);

}  // namespace
