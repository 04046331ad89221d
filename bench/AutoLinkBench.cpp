// The auto-link proposals a drag asks for on every move, in a module of 1,000 and 10,000
// components on a grid (two inputs, two outputs each): one dragged component and a dragged row of
// ten, against a plain pass over the module's bodies (the neighbour scan's floor).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

// Type 288: two inputs and two outputs.
constexpr std::int16_t kTwoByTwoType = 288;
constexpr int kColumns = 100;

struct Grid {
    explicit Grid(int count) {
        CInstCustom* root = synth.GetRootModule();
        root->SetZoom(8.0f);
        for (int i = 0; i < count; ++i) {
            const auto x = static_cast<WORD>(2 + (i % kColumns) * 10), y = static_cast<WORD>(1 + (i / kColumns) * 10);
            root->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, root, x, y));
        }
        window.AttachSynth(&synth);
    }
    ~Grid() { window.AttachSynth(nullptr); }
    std::vector<InstHandle> Dragged(int first, int count) {
        std::vector<InstHandle> dragged;
        for (int k = 0; k < count; ++k) dragged.emplace_back(synth.GetRootModule()->GetContents().GetComponent(first + k));
        return dragged;
    }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
};

void BM_AutoLinkProposals(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Grid grid(count);
    const std::vector<InstHandle> dragged = grid.Dragged(count / 2, static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(grid.window.GetModifier().GetAutoLinkProposals(dragged).size());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AutoLinkProposals)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Unit(benchmark::kMicrosecond);

void BM_PlainBodyPass(benchmark::State& state) {
    Grid grid(static_cast<int>(state.range(0)));
    const auto& components = grid.synth.GetRootModule()->GetContents().GetComponents();
    for (auto _ : state) {
        float sum = 0;
        for (const auto& component : components) sum += component->GetBodyRect(1).X;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainBodyPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
