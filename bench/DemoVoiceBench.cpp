// The demo synth through the exported plug-in's processReplacing (the plug-in file written from the
// real library, opened with dlopen by the test host): 64-frame blocks at 48 kHz with 64 voices
// held, in ns per voice-sample (the Faust builds of the same voice are in faust/), and with no
// voice sounding, the fixed cost of a block as a fraction of its real-time budget.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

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

struct ExportedDemo {
    explicit ExportedDemo(const char* voiceCode = demo::kVoiceCode) {
        const std::string path = folder.Path() + "/" + demo::kPluginName + ".so";
        const std::string failure = demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder.Path(), path, demo::DemoPluginArchive(voiceCode));
        if (!failure.empty()) throw std::runtime_error(failure);
        host.timeInfo.sampleRate = demo::kSampleRate;
        if (!host.Open(path)) throw std::runtime_error(host.error);
        effect = host.Create();
        if (!effect) throw std::runtime_error("the demo plug-in made no instance");
        VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), kFrames);
        for (auto& channel : outputs) channel.assign(kFrames, 0.0f);
        out[0] = outputs[0].data();
        out[1] = outputs[1].data();
    }
    ~ExportedDemo() { host.CloseAll(); }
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

    qm::test::TempFolder folder;
    VstTestHost host;
    AEffect* effect = nullptr;
    std::vector<float> outputs[2];
    float* out[2] = {};
};

void RunDemoPlugin(benchmark::State& state, const char* voiceCode) {
    ExportedDemo demo(voiceCode);
    const int voices = static_cast<int>(state.range(0));
    demo.Hold(voices);
    for (auto _ : state) {
        demo.Block();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(demo.outputs[0][0]);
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
BENCHMARK(BM_DemoVoicePlugin)->Arg(0)->Arg(64);

void BM_DemoVoicePluginEmptyVoice(benchmark::State& state) { RunDemoPlugin(state, kEmptyVoice); }
BENCHMARK(BM_DemoVoicePluginEmptyVoice)->Arg(64);

}  // namespace
