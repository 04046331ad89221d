// The mono runner: a linked section called once per sample by IAudioOutputProcessing::ProcessSamples
// (audio mutex, frame position, one call scope per piece, the device write), against the same
// linked code called by a bare register-saving thunk in a plain loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ProcessGlobals.h"
#include "support/StreamSection.h"

// bench/TrampolineBench.cpp: rdi = code, esi = sample counter, rdx = data area.
extern "C" void BenchBareThunk(const void* code, std::int32_t sampleCounter, void* dataArea);

namespace {

constexpr int kBlockFrames = 256;

// A chain of `gains` primitives, each scaling its input, ending in the sink; in the plug-in run
// mode (no probe), as a host runs it.
struct RunnerSection {
    explicit RunnerSection(int gains) {
        SetRunMode(2);
        CInst* previous = section.AddText("RunnerBench:source",
                                          "float phase=0;float step=0.001;movaps xmm0,phase;addps xmm0,step;"
                                          "movaps phase,xmm0;movaps out0,xmm0;");
        for (int i = 0; i < gains; ++i) {
            CInst* gain = section.AddText("RunnerBench:gain",
                                          "float factor=0.99;movaps xmm0,in0;mulps xmm0,factor;movaps out0,xmm0;", 1);
            section.Link(previous, 0, gain, 0);
            previous = gain;
        }
        section.LinkToSink(previous, 0);
        section.Build();
        output.assign(kBlockFrames, 0.0f);
        channels[0] = output.data();
        section.sink->SetHostBuffers(channels, true);
        section.sink->recordLanes = false;
    }
    ~RunnerSection() { SetRunMode(savedRunMode); }

    std::int32_t savedRunMode = RunMode;
    qm::test::StreamSection section;
    std::vector<float> output;
    float* channels[1] = {nullptr};
};

void BM_RunnerBlock(benchmark::State& state) {
    RunnerSection runner(static_cast<int>(state.range(0)));
    qm::test::SectionSink& sink = *runner.section.sink;
    for (auto _ : state) {
        sink.ProcessSamples(0, kBlockFrames, 1, true);
        benchmark::DoNotOptimize(runner.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_RunnerBlock)->Arg(0)->Arg(8);

// Baseline: the same linked code and data area, one bare thunk call per sample and the lane-0
// store of the output, nothing else.
void BM_RunnerBareThunkBaseline(benchmark::State& state) {
    RunnerSection runner(static_cast<int>(state.range(0)));
    qm::test::SectionSink& sink = *runner.section.sink;
    const BYTE* code = sink.GetSampleCode();
    std::uint8_t* data = sink.Data();
    const std::int32_t offset = sink.ChannelOffset(0);
    std::int32_t counter = 0;
    for (auto _ : state) {
        for (int k = 0; k < kBlockFrames; ++k) {
            BenchBareThunk(code, counter++, data);
            runner.output[static_cast<std::size_t>(k)] = *reinterpret_cast<const float*>(data + offset);
        }
        benchmark::DoNotOptimize(runner.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_RunnerBareThunkBaseline)->Arg(0)->Arg(8);

}  // namespace
