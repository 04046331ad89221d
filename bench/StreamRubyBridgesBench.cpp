// The stream bridges to Ruby: SendFrame of a block's newest samples (into a block of the free list,
// as a value event on the engine's queue, popped and released again) against a memcpy of the same
// bytes, and the per-sample cost of the recording and the playing code through the runner against
// the same linked code called by the bare register-saving thunk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "core/ProcessGlobals.h"
#include "ruby/CInstStreamToRuby.h"
#include "support/StreamSection.h"

// bench/TrampolineBench.cpp: rdi = code, esi = sample counter, rdx = data area.
extern "C" void BenchBareThunk(const void* code, std::int32_t sampleCounter, void* dataArea);

namespace {

constexpr int kBlockFrames = 256;
constexpr char kSourceText[] =
    "float phase=0;float step=0.001;movaps xmm0,phase;addps xmm0,step;movaps phase,xmm0;movaps out0,xmm0;";

// 0: the source into the sink (the floor); 1034: the source also recorded by a stream-to-Ruby end
// point; 1033: a Ruby-to-mono player into the sink. Plug-in run mode, no probe.
struct BridgeSection {
    explicit BridgeSection(int typeId) {
        SetRunMode(2);
        CInst* source = section.AddText("StreamRubyBridgesBench:source", kSourceText);
        CInst* last = source;
        if (typeId != 0) {
            CInst* bridge = section.Root()->GetContents().AddComponent(
                CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
            if (typeId == CInstStreamToRuby::kTypeId) {
                section.Link(source, 0, bridge, 0);
            } else {
                last = bridge;
            }
        }
        section.LinkToSink(last, 0);
        section.Build();
        output.assign(kBlockFrames, 0.0f);
        channels[0] = output.data();
        section.sink->SetHostBuffers(channels, true);
        section.sink->recordLanes = false;
    }
    ~BridgeSection() { SetRunMode(savedRunMode); }

    std::int32_t savedRunMode = RunMode;
    qm::test::StreamSection section;
    std::vector<float> output;
    float* channels[1] = {nullptr};
};

void BM_StreamRubyBridgeRunner(benchmark::State& state) {
    BridgeSection bridge(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bridge.section.sink->ProcessSamples(0, kBlockFrames, 1, true);
        benchmark::DoNotOptimize(bridge.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_StreamRubyBridgeRunner)->Arg(0)->Arg(1034)->Arg(1033);

// Baseline: the same linked code and data area, one bare thunk call per sample and the lane-0
// store of the output.
void BM_StreamRubyBridgeBareThunk(benchmark::State& state) {
    BridgeSection bridge(static_cast<int>(state.range(0)));
    qm::test::SectionSink& sink = *bridge.section.sink;
    const BYTE* code = sink.GetSampleCode();
    std::uint8_t* data = sink.Data();
    const std::int32_t offset = sink.ChannelOffset(0);
    std::int32_t counter = 0;
    for (auto _ : state) {
        for (int k = 0; k < kBlockFrames; ++k) {
            BenchBareThunk(code, counter++, data);
            bridge.output[static_cast<std::size_t>(k)] = *reinterpret_cast<const float*>(data + offset);
        }
        benchmark::DoNotOptimize(bridge.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_StreamRubyBridgeBareThunk)->Arg(0)->Arg(1034)->Arg(1033);

// One block's frame: the copy out of the ring into a block of the free list, the value event
// posted, popped and released (its block back on the list), as after every block.
void BM_SendFrame(benchmark::State& state) {
    BridgeSection bridge(CInstStreamToRuby::kTypeId);
    qm::test::StreamSection& section = bridge.section;
    auto* op = static_cast<CInstStreamToRuby*>(section.Root()->GetContents().AddComponent(
        CreateComponent(CInstStreamToRuby::kRequestTypeId, &section.synth, section.Root(), 50, 20)));
    CTimedEventQueue& queue = section.synth.GetTimedEventQueue();
    const auto n = static_cast<std::int64_t>(state.range(0));
    CSingleLock audio(&AudioMutex, true);
    for (auto _ : state) {
        op->SendFrame(n);
        std::unique_ptr<CTimedEventBase> event = queue.PopDue(1e300);
        benchmark::DoNotOptimize(event.get());
        ReleaseTimedEventToRuby(std::move(event), false);
    }
    state.SetBytesProcessed(state.iterations() * n * static_cast<std::int64_t>(sizeof(float)));
}
BENCHMARK(BM_SendFrame)->Arg(64)->Arg(512);

// Baseline: memcpy of the same samples.
void BM_SendFrameMemcpyBaseline(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> ring(4096, 0.5f), block(4096);
    for (auto _ : state) {
        std::memcpy(block.data(), ring.data() + 4096 - n, n * sizeof(float));
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(n * sizeof(float)));
}
BENCHMARK(BM_SendFrameMemcpyBaseline)->Arg(64)->Arg(512);

}  // namespace
