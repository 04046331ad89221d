// "Make Module" of n components (type 288, two inputs and two outputs) each fed by one outside
// output and feeding one outside input, so that 2n border links each get a port of their own:
// n = 50 and 500 (100 and 1,000 border links). The baseline copies the same components into a
// module without their border (CInstCustom::CloneComponentsInto alone). Taking the made module
// out again, as its undo does, is measured too.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

constexpr std::int16_t kTwoByTwoType = 288;
constexpr int kIterations = 20;

struct BorderedSet {
    explicit BorderedSet(int count) {
        root->SetZoom(8);
        const auto add = [&](int x, int y) {
            return root->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, root, WORD(x), WORD(y)));
        };
        std::vector<CInst*> outside;
        for (int i = 0; i < count / 2; ++i) outside.push_back(add(2, 2 + i));
        for (int i = 0; i < count; ++i) {
            CInst* component = add(100 + (i % 25) * 12, 2 + (i / 25) * 8);
            set.emplace_back(component);
            // Outside component i / 2 feeds this one from its output i % 2 and is fed back into
            // its input i % 2: one outside connector per border link.
            CInst* partner = outside[std::size_t(i / 2)];
            root->AddLink(static_cast<CConnectorOut*>(partner->GetOutputForLink(std::int16_t(i % 2))),
                          AsInput(component->GetInputForLink(0)));
            root->AddLink(static_cast<CConnectorOut*>(component->GetOutputForLink(0)),
                          AsInput(partner->GetInputForLink(std::int16_t(i % 2))));
        }
        window.AttachSynth(&synth);
    }
    ~BorderedSet() { window.AttachSynth(nullptr); }
    std::vector<CInst*> Components() const {
        std::vector<CInst*> components;
        for (const InstHandle& handle : set) components.push_back(handle.Get());
        return components;
    }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CSchematicWnd window;
    std::vector<InstHandle> set;
};

void BM_MakeModule(benchmark::State& state) {
    BorderedSet schematic(static_cast<int>(state.range(0)));
    CSchematicModifier& view = schematic.window.GetModifier();
    for (auto _ : state) {
        const InstHandle module = view.MakeModule(schematic.set);
        state.PauseTiming();
        benchmark::DoNotOptimize(module.Get());
        view.RemoveComponents({module});
        state.ResumeTiming();
    }
    state.counters["border links"] = double(2 * state.range(0));
}
BENCHMARK(BM_MakeModule)->Arg(50)->Arg(500)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

// Undoing it: the made module taken out of the schematic again, every border link detached.
void BM_TakeMadeModuleOut(benchmark::State& state) {
    BorderedSet schematic(static_cast<int>(state.range(0)));
    CSchematicModifier& view = schematic.window.GetModifier();
    for (auto _ : state) {
        state.PauseTiming();
        const InstHandle module = view.MakeModule(schematic.set);
        state.ResumeTiming();
        RemovedComponents removed = view.RemoveComponents({module});
        state.PauseTiming();
        benchmark::DoNotOptimize(removed.GetCount());
        removed.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TakeMadeModuleOut)->Arg(50)->Arg(500)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

void BM_CloneComponentsAlone(benchmark::State& state) {
    BorderedSet schematic(static_cast<int>(state.range(0)));
    const std::vector<CInst*> components = schematic.Components();
    for (auto _ : state) {
        state.PauseTiming();
        auto* module = static_cast<CInstCustom*>(schematic.root->GetContents().AddComponent(
            std::make_unique<CInstCustom>(1, &schematic.synth, schematic.root, 4, 4)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(schematic.root->CloneComponentsInto(components, *module).size());
        state.PauseTiming();
        schematic.window.GetModifier().RemoveComponents({InstHandle(module)});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneComponentsAlone)->Arg(50)->Arg(500)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

}  // namespace
