// A bus of 64 float stream members packed by a bus group and unpacked by a bus end, every member
// then meeting at one host channel, against the same 64 sources linked to that channel directly:
// the per-sample cost of the bus end's copies.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

namespace {

constexpr int kMembers = 64;
constexpr int kBlockFrames = 256;

// Builds the whole section before timing, in one of two wirings that end at the same sink input.
// The constructor changes the global run mode and the destructor puts the old one back, so later
// benchmarks in the process are not affected.
struct BusSection {
    explicit BusSection(bool throughBus) {
        SetRunMode(2);
        CInstCustom& root = *section.Root();
        std::vector<CInst*> sources;
        for (int m = 0; m < kMembers; ++m)
            sources.push_back(section.AddText("BusBench:source",
                                              "float phase=0;float step=0.001;movaps xmm0,phase;addps xmm0,step;"
                                              "movaps phase,xmm0;movaps out0,xmm0;"));
        if (!throughBus) {
            for (CInst* source : sources) Link(source, 0, section.sink, 0);
        } else {
            CInst* group = root.GetContents().AddComponent(CreateComponent(134, &section.synth, &root, 50, 10));
            CInst* end = root.GetContents().AddComponent(CreateComponent(200, &section.synth, &root, 80, 10));
            std::string names;
            for (int m = 0; m < kMembers; ++m) names += "m" + std::to_string(m) + ",";
            // Drops the comma after the last name, leaving "m0,m1,...,m63" with no empty entry at
            // the end.
            names.pop_back();
            Names(group, names);
            // Input 0 of the group takes the names, so member m goes in at m + 1, while the bus
            // end gives it out at output m. Each component gets its names before its member
            // connectors are linked, as nothing else here tells it how many members there are.
            for (int m = 0; m < kMembers; ++m) Link(sources[static_cast<std::size_t>(m)], 0, group, m + 1);
            Link(group, 0, end, 1);
            Names(end, names);
            for (int m = 0; m < kMembers; ++m) Link(end, m, section.sink, 0);
        }
        section.Build();
        output.assign(kBlockFrames, 0.0f);
        // The sink gets a pointer into this vector, so the vector must not be resized after this.
        channels[0] = output.data();
        section.sink->SetHostBuffers(channels, true);
        section.sink->recordLanes = false;
    }
    ~BusSection() { SetRunMode(savedRunMode); }

    // Both indices must name existing connectors, since the cast results are dereferenced
    // directly.
    void Link(CInst* source, int output, CInst* target, int input) {
        ConnectAndNotify(*section.Root(), *dynamic_cast<CConnectorOut*>(source->GetOutputForLink(std::int16_t(output))),
                         *dynamic_cast<CConnectorIn*>(target->GetInputForLink(std::int16_t(input))));
    }
    // Feeds the text to input 0 from a scripted string source. The text is set before linking, so
    // it is in place when ConnectAndNotify runs.
    void Names(CInst* bus, const std::string& text) {
        auto* names = static_cast<ScriptedComponent*>(section.Root()->GetContents().AddComponent(
            std::make_unique<ScriptedComponent>(&section.synth, section.Root())));
        names->AddOutput(connector_types::kString);
        names->stringValue = text.c_str();
        Link(names, 0, bus, 0);
    }

    // Initialised before the constructor body calls SetRunMode(2), so it holds the caller's mode.
    std::int32_t savedRunMode = RunMode;
    qm::test::StreamSection section;
    std::vector<float> output;
    float* channels[1] = {nullptr};
};

void RunBlocks(benchmark::State& state, bool throughBus) {
    BusSection bus(throughBus);
    qm::test::SectionSink& sink = *bus.section.sink;
    for (auto _ : state) {
        sink.ProcessSamples(0, kBlockFrames, 1, true);
        benchmark::DoNotOptimize(bus.output.data());
    }
    // Items are frames of the whole section, not of single members. The difference in time per
    // frame between the two wirings, divided by 64, is the bus's cost per member.
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}

void BM_BusOf64FloatStreamMembers(benchmark::State& state) { RunBlocks(state, true); }
BENCHMARK(BM_BusOf64FloatStreamMembers);

// Baseline: the 64 sources linked to the channel directly.
void BM_Direct64FloatStreamLinksBaseline(benchmark::State& state) { RunBlocks(state, false); }
BENCHMARK(BM_Direct64FloatStreamLinksBaseline);

}  // namespace
