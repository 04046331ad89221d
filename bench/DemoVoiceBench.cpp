// The demo synth through the exported plug-in's processReplacing (the plug-in file written from the
// real library, opened with dlopen by the test host): 64-frame blocks at 48 kHz with 1, 16 and 64
// voices held, in ns per voice-sample (the Faust builds of the same voice at the same counts are in
// faust/), and with no voice sounding, the fixed cost of a block as a fraction of its real-time
// budget; and two instances rendering on two threads against one.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchPaths.h"
#include "support/TempFolder.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoSchematic.h"
#include "tools/VstTestHost.h"

namespace {

namespace demo = qm::demo;
using qm::vsthost::VstTestHost;

constexpr VstInt32 kFrames = 64;

// The demo's voice inputs and outputs with nothing computed: what remains is the per-sample call
// into each voice process, the end point's sum, the envelope stage, the mono side and the shell.
const char* const kEmptyVoice =
    "streamin freq; streamboolin gate; streamin stage; streamin cutoff;\r\n"
    "streamout out, done;\r\n";

// One instance of the plug-in, started, with its output buffers.
struct DemoInstance {
    explicit DemoInstance(VstTestHost& host) {
        effect = host.Create();
        if (!effect) throw std::runtime_error("the demo plug-in made no instance");
        VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), kFrames);
        for (auto& channel : outputs) channel.assign(kFrames, 0.0f);
        out[0] = outputs[0].data();
        out[1] = outputs[1].data();
    }
    // Holds the notes from 36 up and lets their attack settle.
    void Hold(int voices) {
        std::vector<VstMidiEvent> notes;
        for (int v = 0; v < voices; ++v) notes.push_back(VstTestHost::MidiEvent(0, 0x90, 36 + v, 100));
        // The first block after the start silences the schematic once.
        Block();
        if (!notes.empty()) VstTestHost::SendMidi(effect, notes);
        for (int i = 0; i < 750; ++i) Block();
    }
    void Block() { effect->processReplacing(effect, nullptr, out, kFrames); }

    AEffect* effect = nullptr;
    std::vector<float> outputs[2];
    float* out[2] = {};
};

// The plug-in file written and opened once; instances are made from it one after another, as
// hosts make them, and share the library's process-wide state.
struct ExportedDemo {
    explicit ExportedDemo(const char* voiceCode = demo::kVoiceCode, int instances = 1) {
        const std::string path = folder.Path() + "/" + demo::kPluginName + ".so";
        const std::string failure = demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder.Path(), path, demo::DemoPluginArchive(voiceCode));
        if (!failure.empty()) throw std::runtime_error(failure);
        host.timeInfo.sampleRate = demo::kSampleRate;
        if (!host.Open(path)) throw std::runtime_error(host.error);
        for (int i = 0; i < instances; ++i) made.push_back(std::make_unique<DemoInstance>(host));
    }
    ~ExportedDemo() {
        made.clear();
        host.CloseAll();
    }
    DemoInstance& First() { return *made.front(); }
    void Hold(int voices) { First().Hold(voices); }
    void Block() { First().Block(); }

    qm::test::TempFolder folder;
    VstTestHost host;
    std::vector<std::unique_ptr<DemoInstance>> made;
};

void RunDemoPlugin(benchmark::State& state, const char* voiceCode) {
    ExportedDemo demo(voiceCode);
    const int voices = static_cast<int>(state.range(0));
    demo.Hold(voices);
    for (auto _ : state) {
        demo.Block();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(demo.First().outputs[0][0]);
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    if (voices > 0) {
        state.SetItemsProcessed(state.iterations() * kFrames * voices);
        state.counters["ns_per_voice_sample"] =
            benchmark::Counter(frames * voices * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    } else {
        // Seconds per block over the block's 64 / 48000 s, in per cent.
        state.counters["budget_percent"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * kFrames / demo::kSampleRate * 0.01,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

void BM_DemoVoicePlugin(benchmark::State& state) { RunDemoPlugin(state, demo::kVoiceCode); }
BENCHMARK(BM_DemoVoicePlugin)->Arg(0)->Arg(1)->Arg(16)->Arg(64);

void BM_DemoVoicePluginEmptyVoice(benchmark::State& state) { RunDemoPlugin(state, kEmptyVoice); }
BENCHMARK(BM_DemoVoicePluginEmptyVoice)->Arg(64);

// Instances of one library rendering at once, each on a thread of its own with 16 voices held:
// the process-wide audio mutex takes their blocks one at a time. Items are blocks, all instances
// together; the argument is the number of instances.
void BM_DemoInstancesOnThreads(benchmark::State& state) {
    constexpr int kBlocksPerRound = 500;
    const int instances = static_cast<int>(state.range(0));
    ExportedDemo demo(demo::kVoiceCode, instances);
    for (auto& instance : demo.made) instance->Hold(16);
    auto render = [](DemoInstance& instance) {
        for (int i = 0; i < kBlocksPerRound; ++i) instance.Block();
    };
    for (auto _ : state) {
        std::vector<std::thread> others;
        for (std::size_t i = 1; i < demo.made.size(); ++i) others.emplace_back(render, std::ref(*demo.made[i]));
        render(demo.First());
        for (std::thread& other : others) other.join();
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerRound * instances);
}
BENCHMARK(BM_DemoInstancesOnThreads)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
