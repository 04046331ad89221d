// The front-panel selection of a panel with 500 items shown through 20 wireless views of 25
// items each (plus the fixture's one child panel and its view): collecting items and views again
// (Rebuild), and one draw of the editing overlay with a tenth of the items selected, over a
// 1024 x 768 picture at zoom 8.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "editor/GuiSelection.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/PanelSchematic.h"
#include "support/ScopedRunMode.h"

namespace {

constexpr int kViews = 20;
constexpr int kItemsPerView = 25;

struct LargePanel : PanelSchematic {
    LargePanel() {
        front->SetViewRect(false, Gdiplus::RectF(0, 0, 120, 90));
        // Each view is a wireless input inside a sub-module, served by the panel's View output and
        // feeding the front panels of that sub-module's own sub-modules.
        for (int v = 0; v < kViews; ++v) {
            CInstCustom* holder = Module(*framed);
            CInstWirelessIn* view = In(*holder, kView);
            for (int k = 0; k < kItemsPerView; ++k) {
                const float x = float((v % 5) * 24 + (k % 5) * 4), y = float((v / 5) * 22 + (k / 5) * 4);
                CInstModuleGui* gui = UserGui(*Module(*holder), CInstModuleGui::kFrontPanelTypeId);
                ConnectComponents(*holder, *view->GetWirelessConnector(), *static_cast<CConnectorIn*>(gui->GetInputForLink(0)));
                gui->SetViewRect(false, Gdiplus::RectF(x, y, 3, 3));
            }
        }
        root->RematchAllWireless();
        selection.SetModule(InstHandle(framed));
        std::vector<GuiViewTransformChain> chosen;
        for (std::size_t k = 0; k < selection.GetItems().size(); k += 10) chosen.push_back(selection.GetItems()[k]);
        selection.SetSelectedItems(chosen);
    }

    qm::test::ScopedRunMode editor{0};
    GuiSelection selection;
};

void BM_GuiSelectionRebuild(benchmark::State& state) {
    LargePanel panel;
    if (panel.selection.GetItems().size() < std::size_t(kViews * kItemsPerView)) state.SkipWithError("the panel lacks items");
    for (auto _ : state) {
        panel.selection.Rebuild();
        benchmark::DoNotOptimize(panel.selection.GetItems().data());
    }
    state.counters["items"] = double(panel.selection.GetItems().size());
    state.counters["views"] = double(panel.selection.GetViews().size());
}
BENCHMARK(BM_GuiSelectionRebuild)->Unit(benchmark::kMicrosecond);

void BM_GuiSelectionDraw(benchmark::State& state) {
    LargePanel panel;
    Gdiplus::Bitmap picture(1024, 768, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&picture);
    const Gdiplus::PointF origin = panel.selection.GetPanelOrigin(8);
    for (auto _ : state) panel.selection.Draw(&graphics, 8, Gdiplus::PointF(origin.X - 8, origin.Y - 8));
}
BENCHMARK(BM_GuiSelectionDraw)->Unit(benchmark::kMillisecond);

}  // namespace
