// Recording one connector rename inside a module of 500 components that has 20 synchronised
// copies: PerformAction builds the rename, clones it into every copy (mapping the component and
// reading the copy's old name), applies all 21 and refreshes the engine. The baseline names the
// same connector of the same 21 components in a plain loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/IEditActionFactory.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

// Type 288: two inputs and two outputs.
constexpr std::int16_t kTwoByTwoType = 288;
constexpr int kComponentsPerModule = 500;
constexpr int kCopies = 20;
// The record keeps every action, so the runs are held to a fixed length.
constexpr int kIterations = 200;

struct RenamedCopies {
    RenamedCopies() {
        CInstCustom* root = synth.GetRootModule();
        for (int m = 0; m <= kCopies; ++m) {
            auto* module = static_cast<CInstCustom*>(root->GetContents().AddComponent(
                std::make_unique<CInstCustom>(1, &synth, root, WORD(2 + (m % 20) * 8), WORD(2 + (m / 20) * 8))));
            module->SetSyncId(7);
            module->SetZoom(8);
            for (int i = 0; i < kComponentsPerModule; ++i) {
                const auto x = WORD(10 + (i % 25) * 12), y = WORD(10 + (i / 25) * 12);
                module->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, module, x, y));
            }
            modules.push_back(module);
            renamed.emplace_back(module->GetContents().GetComponents().back().get());
        }
        window.AttachSynth(&synth);
        synth.SwitchToModule(modules.front());
    }
    ~RenamedCopies() { window.AttachSynth(nullptr); }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    std::vector<CInstCustom*> modules;
    // The last component of each module.
    std::vector<InstHandle> renamed;
};

const CString kNames[] = {"left", "right"};

void BM_PerformSyncedConnectorRename(benchmark::State& state) {
    RenamedCopies schematic;
    CSchematicWnd& window = schematic.window;
    int turn = 0;
    for (auto _ : state) {
        window.PerformAction(
            window.GetActionFactory().RenameConnector(&window.GetModifier(), schematic.renamed.front(), 2, kNames[turn]));
        turn = 1 - turn;
    }
    benchmark::DoNotOptimize(schematic.renamed.back().GetConnectorName(2));
    state.counters["actions"] = double(window.GetRecording().GetUndoStack().GetDoneCount());
}
BENCHMARK(BM_PerformSyncedConnectorRename)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

void BM_PlainConnectorRenameOfEveryCopy(benchmark::State& state) {
    RenamedCopies schematic;
    int turn = 0;
    for (auto _ : state) {
        for (const InstHandle& component : schematic.renamed) component.SetConnectorName(2, kNames[turn]);
        turn = 1 - turn;
    }
    benchmark::DoNotOptimize(schematic.renamed.back().GetConnectorName(2));
}
BENCHMARK(BM_PlainConnectorRenameOfEveryCopy)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

}  // namespace
