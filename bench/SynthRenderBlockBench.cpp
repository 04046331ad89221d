// The engine's fixed cost per host block: an empty schematic (no host output, the buffers
// silenced) and one with the host output component running an empty section.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthHostAudio.h"
#include "support/ScriptedComponent.h"

namespace {

// Both benchmarks set up a CSynth and the output buffers once, then time RenderBlock alone, called
// again and again on the same synth and buffers. Items are counted in frames, so the rates for 64
// and 512 frames can be compared directly.
constexpr int kChannels = 2;
// Must be no less than the largest Arg below, as each channel array holds just this many samples.
constexpr int kMaxFrames = 512;

// The pointers lead into the object's own arrays, so a copied HostBuffers would still point at the
// first one's samples.
struct HostBuffers {
    HostBuffers() {
        for (auto& channel : data) pointers.push_back(channel.data());
    }
    std::array<std::array<float, kMaxFrames>, kChannels> data{};
    std::vector<float*> pointers;
};

void BM_RenderBlockEmptySchematic(benchmark::State& state) {
    CSynth synth;
    synth.HostAudio().SetVstOutputBufferCount(kChannels);
    HostBuffers buffers;
    const auto frames = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        synth.RenderBlock(nullptr, buffers.pointers.data(), 0, frames, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_RenderBlockEmptySchematic)->Arg(64)->Arg(512);

void BM_RenderBlockHostOutput(benchmark::State& state) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* pins = static_cast<ScriptedComponent*>(
        root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    for (int c = 0; c < kChannels; ++c) {
        pins->AddOutput(6);
        synth.HostAudio().ConnectHostAudioOutput(&pins->Out(c), "Out");
    }
    // Comes after both outputs are added and connected, so that the rebuild takes them in.
    synth.RebuildStreamCode();
    HostBuffers buffers;
    const auto frames = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        synth.RenderBlock(nullptr, buffers.pointers.data(), 0, frames, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_RenderBlockHostOutput)->Arg(64)->Arg(512);

}  // namespace
