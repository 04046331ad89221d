// Deleting a selection and undoing it: CActionDeleteSelected applied and reverted on n components
// (type 288, two inputs and two outputs) of the shown module with 2 n links among them (each one
// feeds the next through both pairs of connectors), n = 250, 1,000, 4,000 and 16,000, selected in chain
// order and in the reverse order. The baseline takes the same
// numbers of components and links out of two vectors and puts them back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/InstHandle.h"
#include "editor/actions/CActionDeleteSelected.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

constexpr std::int16_t kTwoByTwoType = 288;

struct LinkedSelection {
    LinkedSelection(int count, bool reversed) {
        CInstCustom* root = synth.GetRootModule();
        std::vector<InstHandle> made;
        for (int i = 0; i < count; ++i)
            made.emplace_back(root->GetContents().AddComponent(
                CreateComponent(kTwoByTwoType, &synth, root, WORD(10 + (i % 40) * 12), WORD(10 + (i / 40) * 8))));
        for (int i = 0; i + 1 < count; ++i) {
            made[std::size_t(i)].ConnectLink(2, made[std::size_t(i + 1)], 0, false);
            made[std::size_t(i)].ConnectLink(3, made[std::size_t(i + 1)], 1, false);
        }
        window.AttachSynth(&synth);
        if (reversed) std::reverse(made.begin(), made.end());
        window.GetModifier().SetSelection(made);
    }
    ~LinkedSelection() { window.AttachSynth(nullptr); }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
};

void BM_DeleteSelectedApplyRevert(benchmark::State& state) {
    LinkedSelection schematic(static_cast<int>(state.range(0)), state.range(1) != 0);
    CActionDeleteSelected action(&schematic.window.GetModifier());
    for (auto _ : state) {
        action.Apply();
        action.Revert();
    }
    state.counters["links"] = double(schematic.synth.GetRootModule()->GetContents().GetLinks().size());
}
BENCHMARK(BM_DeleteSelectedApplyRevert)
    ->ArgsProduct({{250, 1000, 4000, 16000}, {0, 1}})
    ->ArgNames({"n", "reversed"})
    ->Unit(benchmark::kMillisecond);

void BM_DeleteSelectedBaseline(benchmark::State& state) {
    const auto count = std::size_t(state.range(0));
    std::vector<std::unique_ptr<int>> components, held;
    std::vector<int*> links, heldLinks;
    for (std::size_t i = 0; i < count; ++i) components.push_back(std::make_unique<int>(int(i)));
    for (std::size_t i = 0; i < 2 * count; ++i) links.push_back(components[i / 2].get());
    for (auto _ : state) {
        while (!links.empty()) heldLinks.push_back(links.back()), links.pop_back();
        while (!components.empty()) held.push_back(std::move(components.back())), components.pop_back();
        while (!held.empty()) components.push_back(std::move(held.back())), held.pop_back();
        while (!heldLinks.empty()) links.push_back(heldLinks.back()), heldLinks.pop_back();
        benchmark::DoNotOptimize(links.data());
    }
}
BENCHMARK(BM_DeleteSelectedBaseline)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
