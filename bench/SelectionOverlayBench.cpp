// The selection's redraw area (bounds of the selected components with their labels, links, action
// buttons and connector tags) with 100 and 1,000 components selected, chained by links, against
// the union of their body rectangles in a plain loop; and the whole overlay drawn over a 1024 x 768
// picture for the same selections.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

namespace {

// Type 288: two inputs and two outputs.
constexpr std::int16_t kTwoByTwoType = 288;
constexpr int kColumns = 40;

// The components are chained output 0 to input 0, and a handle to each is kept both here and in
// the window's modifier, so the plain loop and the modifier work on the same selection.
struct SelectedChain {
    explicit SelectedChain(int count) {
        CInstCustom* root = synth.GetRootModule();
        root->SetZoom(1.0f);
        CInst* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            // With 1,000 components there are 25 rows of 40, and the last origin is x = 470, y =
            // 217. With 100 the last one is x = 230, y = 19.
            const auto x = static_cast<WORD>(2 + (i % kColumns) * 12), y = static_cast<WORD>(1 + (i / kColumns) * 9);
            CInst* component = root->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, root, x, y));
            if (previous)
                ConnectComponents(*root, *static_cast<CConnectorOut*>(previous->GetOutputForLink(0)),
                                  *static_cast<CConnectorIn*>(component->GetInputForLink(0)));
            selection.emplace_back(component);
            previous = component;
        }
        window.AttachSynth(&synth);
        window.GetModifier().SetSelection(selection);
    }

    // Members are destroyed in reverse order: the handles first, then the window, then the synth,
    // and the run mode last.
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    std::vector<InstHandle> selection;
};

void BM_SelectionBounds(benchmark::State& state) {
    SelectedChain chain(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(chain.window.GetModifier().GetSelectionBounds(true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectionBounds)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PlainUnionOfBodies(benchmark::State& state) {
    SelectedChain chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The union starts from a real body and not from an empty rectangle, which would pull the
        // origin (0, 0) into the result. This needs at least one selected component, and the
        // registered sizes are 100 and 1,000.
        Gdiplus::RectF first = chain.selection.front().GetBodyRectScaled(1);
        float x0 = first.X, y0 = first.Y, x1 = first.GetRight(), y1 = first.GetBottom();
        // The first body is visited again, which leaves the bounds unchanged.
        for (const InstHandle& handle : chain.selection) {
            const Gdiplus::RectF body = handle.GetBodyRectScaled(1);
            x0 = std::min(x0, body.X);
            y0 = std::min(y0, body.Y);
            x1 = std::max(x1, body.GetRight());
            y1 = std::max(y1, body.GetBottom());
        }
        // RectF takes a width and a height, so the far corner is turned back into a size: x0 = 2
        // and x1 = 480 give a width of 478.
        benchmark::DoNotOptimize(Gdiplus::RectF(x0, y0, x1 - x0, y1 - y0));
    }
}
BENCHMARK(BM_PlainUnionOfBodies)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SelectionOverlayDraw(benchmark::State& state) {
    SelectedChain chain(static_cast<int>(state.range(0)));
    Gdiplus::Bitmap picture(1024, 768, Gdiplus::PixelFormat32bppPARGB);
    // Declared after the bitmap it draws on, so it is destroyed before it.
    Gdiplus::Graphics graphics(&picture);
    const Gdiplus::RectF area(0, 0, 1024, 768);
    // The picture is not cleared between rounds, so each overlay is drawn over the ones before it.
    for (auto _ : state) chain.window.GetModifier().DrawSelectionOverlay(&graphics, area, true, false, true);
}
BENCHMARK(BM_SelectionOverlayDraw)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
