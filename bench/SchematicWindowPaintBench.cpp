// The schematic window at 1024 x 768 (headless screen) showing 200 modules at zoom 4, editor run
// mode. WM_PAINT that only blits the back buffer's cached copy, against a WM_PAINT that renders
// everything again; and the redraw queue's direct repaints, 10 or 100 components per timer tick,
// against one full RedrawNow.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/MessagePump.h"
#include "support/ScopedRunMode.h"
#include "window/HeadlessScreen.h"

namespace {

constexpr int kComponents = 200;
constexpr int kColumns = 20;

struct PaintedSchematic {
    PaintedSchematic() {
        screen.Reset();
        screen.SetScreenSize(1024, 768);
        const HWND host = screen.AddHostWindow(RECT{0, 0, 1024, 768});
        CInstCustom* root = synth.GetRootModule();
        root->SetZoom(4.0f);
        for (int i = 0; i < kComponents; ++i) {
            const auto x = static_cast<WORD>(2 + (i % kColumns) * 10), y = static_cast<WORD>(1 + (i / kColumns) * 12);
            modules.push_back(root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, x, y)));
        }
        window.CreateChild(host, 1024, 768);
        window.AttachSynth(&synth);
        synth.Window().SetSchematicWindow(&window);
        Paint();
    }
    ~PaintedSchematic() {
        synth.Window().SetSchematicWindow(nullptr);
        window.DestroyWindow();
        DiscardPendingMessages();
        screen.Reset();
    }
    void Paint() {
        window.InvalidateRect(nullptr, FALSE);
        PumpPendingMessages();
    }

    qm::test::ScopedRunMode editor{0};
    HeadlessScreen& screen = GetHeadlessScreen();
    CSynth synth;
    std::vector<CInst*> modules;
    CSchematicWnd window;
};

void BM_SchematicPaintBlitsTheBackBuffer(benchmark::State& state) {
    PaintedSchematic schematic;
    for (auto _ : state) schematic.Paint();
    state.counters["components"] = kComponents;
}
BENCHMARK(BM_SchematicPaintBlitsTheBackBuffer)->Unit(benchmark::kMicrosecond);

// A stale back buffer: the paint renders the module area and the overlays again, then blits.
void BM_SchematicPaintRendersEverything(benchmark::State& state) {
    PaintedSchematic schematic;
    for (auto _ : state) {
        schematic.window.refreshPending = true;
        schematic.Paint();
    }
    state.counters["components"] = kComponents;
}
BENCHMARK(BM_SchematicPaintRendersEverything)->Unit(benchmark::kMicrosecond);

// One timer tick's flush of queued whole-component redraws.
void BM_SchematicQueuedComponentRedraws(benchmark::State& state) {
    PaintedSchematic schematic;
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) schematic.synth.Window().QueueRedraw(schematic.modules[i], Gdiplus::RectF(), false);
        schematic.synth.FlushRedrawQueue();
    }
    state.counters["redraws"] = double(count);
}
BENCHMARK(BM_SchematicQueuedComponentRedraws)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_SchematicRedrawNow(benchmark::State& state) {
    PaintedSchematic schematic;
    for (auto _ : state) schematic.window.RedrawNow();
}
BENCHMARK(BM_SchematicRedrawNow)->Unit(benchmark::kMicrosecond);

}  // namespace
