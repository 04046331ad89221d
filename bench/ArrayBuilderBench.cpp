// The array builder's growing input list: one link added to the spare input and removed again, as
// the editor does it, on a builder with 20 and 200 linked inputs, against a plain walk over the
// same inputs that reads each one's links and source type (what the element type's inference
// must read at least).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/generic/CInstAllArrayBuilder.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

struct BuilderSchematic {
    CSynth synth;
    CInstAllArrayBuilder* builder = nullptr;
    ScriptedComponent* source = nullptr;

    explicit BuilderSchematic(int linked) {
        CInstCustom& root = *synth.GetRootModule();
        builder = static_cast<CInstAllArrayBuilder*>(
            root.GetContents().AddComponent(CreateComponent(1059, &synth, &root, 0, 0)));
        source = static_cast<ScriptedComponent*>(
            root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
        source->AddOutput(connector_types::kFloat);
        for (int i = 0; i < linked; ++i) Link(i);
    }
    CLink* Link(int input) {
        return ConnectAndNotify(*synth.GetRootModule(), source->Out(0),
                                *static_cast<CConnectorIn*>(builder->GetInputForLink(static_cast<std::int16_t>(input))));
    }
};

void BM_ArrayBuilderLinkAddedAndRemoved(benchmark::State& state) {
    const auto linked = static_cast<int>(state.range(0));
    BuilderSchematic schematic(linked);
    for (auto _ : state) {
        CLink* link = schematic.Link(linked);
        link->Disconnect(true);
        delete link;
    }
    if (schematic.builder->GetInputCount() != static_cast<std::size_t>(linked) + 1) state.SkipWithError("list drifted");
}
BENCHMARK(BM_ArrayBuilderLinkAddedAndRemoved)->Arg(20)->Arg(200);

void BM_PlainWalkOverBuilderInputs(benchmark::State& state) {
    const auto linked = static_cast<int>(state.range(0));
    BuilderSchematic schematic(linked);
    for (auto _ : state) {
        int count = 0;
        for (std::size_t i = 0; i < schematic.builder->GetInputCount(); ++i) {
            const auto* input = static_cast<CConnectorIn*>(schematic.builder->GetInputConnector(static_cast<int>(i)));
            if (!input->GetLinks().empty()) count += input->GetSourceType();
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PlainWalkOverBuilderInputs)->Arg(20)->Arg(200);

}  // namespace
