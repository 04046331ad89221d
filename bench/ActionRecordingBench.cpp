// Recording one move of 100 selected components inside a module that has 2 or 20 synchronised
// copies: PerformAction clones the move for every copy (mapping each component into it), applies
// them all and refreshes the engine. The baseline moves the same components in a plain loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

// Type 288: two inputs and two outputs.
constexpr std::int16_t kTwoByTwoType = 288;
constexpr int kComponentsPerModule = 100;
// The record keeps every action, so the runs are held to a fixed length.
constexpr int kIterations = 200;

struct SynchronisedCopies {
    explicit SynchronisedCopies(int copies) {
        CInstCustom* root = synth.GetRootModule();
        for (int m = 0; m <= copies; ++m) {
            auto* module = static_cast<CInstCustom*>(root->GetContents().AddComponent(
                std::make_unique<CInstCustom>(1, &synth, root, WORD(2 + (m % 20) * 8), WORD(2 + (m / 20) * 8))));
            module->SetSyncId(7);
            module->SetZoom(8);
            for (int i = 0; i < kComponentsPerModule; ++i) {
                const auto x = WORD(10 + (i % 10) * 12), y = WORD(10 + (i / 10) * 12);
                module->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, module, x, y));
            }
            modules.push_back(module);
        }
        window.AttachSynth(&synth);
        synth.SwitchToModule(modules.front());
        std::vector<InstHandle> selection;
        for (const auto& component : modules.front()->GetContents().GetComponents()) selection.emplace_back(component.get());
        window.GetModifier().SetSelection(selection);
    }
    ~SynchronisedCopies() { window.AttachSynth(nullptr); }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    std::vector<CInstCustom*> modules;
};

void BM_PerformSyncedMove(benchmark::State& state) {
    SynchronisedCopies schematic(static_cast<int>(state.range(0)));
    CSchematicWnd& window = schematic.window;
    float dx = 8;
    for (auto _ : state) {
        window.PerformAction(window.GetActionFactory().OffsetSelected(&window.GetModifier(), dx, 0));
        dx = -dx;
    }
    benchmark::DoNotOptimize(schematic.modules.back()->GetContents().GetComponents().front()->GetX());
    state.counters["actions"] = double(window.GetRecording().GetUndoStack().GetDoneCount());
}
BENCHMARK(BM_PerformSyncedMove)->Arg(2)->Arg(20)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

void BM_PlainMoveOfEveryCopy(benchmark::State& state) {
    SynchronisedCopies schematic(static_cast<int>(state.range(0)));
    std::int16_t dx = 1;
    for (auto _ : state) {
        for (CInstCustom* module : schematic.modules)
            for (const auto& component : module->GetContents().GetComponents()) component->MoveBy(dx, 0);
        dx = std::int16_t(-dx);
    }
    benchmark::DoNotOptimize(schematic.modules.back()->GetContents().GetComponents().front()->GetX());
}
BENCHMARK(BM_PlainMoveOfEveryCopy)->Arg(2)->Arg(20)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

}  // namespace
