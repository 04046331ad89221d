// n constant float streams routed to n host channels with every input summed into every output
// (n x n routes): through the routing matrix, whose sums are raw SSE instructions, against the
// same sums written in the DSP code language, translated and assembled as a stream primitive of
// the same section. Two sizes, 5 x 5 and 16 x 16, about ten times as many routes apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "dsp/DspTranslate.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

namespace {

constexpr int kBlockFrames = 256;

std::string AllRoutes(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) text += std::to_string(i) + "," + std::to_string(j) + ",";
    return text;
}

std::string DspSums(int n) {
    std::string ins, outs, sums;
    for (int k = 0; k < n; ++k) {
        ins += (k ? ", in" : "streamin in") + std::to_string(k);
        outs += (k ? ", out" : "streamout out") + std::to_string(k);
    }
    for (int j = 0; j < n; ++j) {
        sums += "out" + std::to_string(j) + " = in0";
        for (int i = 1; i < n; ++i) sums += " + in" + std::to_string(i);
        sums += ";\r\n";
    }
    return ins + ";\r\n" + outs + ";\r\n" + sums;
}

struct RoutingSection {
    RoutingSection(int n, bool matrix) : section(n) {
        SetRunMode(2);
        CInstCustom& root = *section.Root();
        std::vector<CInst*> sources;
        for (int k = 0; k < n; ++k) {
            const float value = 0.001f * float(k + 1);
            sources.push_back(section.AddConstant(qm::test::Lanes{value, value, value, value}));
        }
        CInst* router = nullptr;
        if (matrix) {
            router = root.GetContents().AddComponent(CreateComponent(541, &section.synth, &root, 50, 10));
            for (int k = 0; k < n; ++k) Link(sources[std::size_t(k)], 0, router, k + 1);
            for (int k = 0; k < n; ++k) Link(router, k, section.sink, k);
            auto* text = static_cast<ScriptedComponent*>(
                root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&section.synth, &root)));
            text->AddOutput(connector_types::kString);
            text->stringValue = AllRoutes(n).c_str();
            Link(text, 0, router, 0);
        } else {
            const CString code = TranslateDspCode(CString(DspSums(n).c_str()));
            router = section.AddText("ModMatrixBench:dsp" + std::to_string(n), code.GetString(), n, n);
            for (int k = 0; k < n; ++k) Link(sources[std::size_t(k)], 0, router, k);
            for (int k = 0; k < n; ++k) Link(router, k, section.sink, k);
        }
        section.Build();
        outputs.assign(std::size_t(n), std::vector<float>(kBlockFrames, 0.0f));
        for (auto& channel : outputs) channels.push_back(channel.data());
        section.sink->SetHostBuffers(channels.data(), true);
        section.sink->recordLanes = false;
    }
    ~RoutingSection() { SetRunMode(savedRunMode); }

    void Link(CInst* source, int output, CInst* target, int input) {
        ConnectAndNotify(*section.Root(), *dynamic_cast<CConnectorOut*>(source->GetOutputForLink(std::int16_t(output))),
                         *dynamic_cast<CConnectorIn*>(target->GetInputForLink(std::int16_t(input))));
    }

    std::int32_t savedRunMode = RunMode;
    qm::test::StreamSection section;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> channels;
};

void RunBlocks(benchmark::State& state, bool matrix) {
    const int n = static_cast<int>(state.range(0));
    RoutingSection routing(n, matrix);
    qm::test::SectionSink& sink = *routing.section.sink;
    for (auto _ : state) {
        sink.ProcessSamples(0, kBlockFrames, n, true);
        benchmark::DoNotOptimize(routing.outputs.back().data());
    }
    // The sums must have run: the last channel carries the sum of all sources.
    const float expected = 0.001f * float(n * (n + 1) / 2);
    if (std::abs(routing.outputs.back()[0] - expected) > 1e-5f) state.SkipWithError("wrong sums");
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
    state.counters["routes"] = n * n;
}

void BM_ModMatrixAllRoutes(benchmark::State& state) { RunBlocks(state, true); }
BENCHMARK(BM_ModMatrixAllRoutes)->Arg(5)->Arg(16);

// Baseline: the same sums in DSP code.
void BM_DspCodeSumsBaseline(benchmark::State& state) { RunBlocks(state, false); }
BENCHMARK(BM_DspCodeSumsBaseline)->Arg(5)->Arg(16);

}  // namespace
