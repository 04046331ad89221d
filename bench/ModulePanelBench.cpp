// Module panels: a panel holding 50 sub-modules whose automatic front panels are drawn nested in
// it, each showing one filled rectangle, at zoom 8. The full draw renders the panel into its
// bitmap and blits it; the partial redraw draws live, clipped to one item. The baseline fills the
// same 50 rectangles straight onto a bitmap of the panel's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CModuleFrontPanel.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/SolidBrush.h"

namespace {

constexpr int kItems = 50;
constexpr float kZoom = 8.0f;
constexpr ConnectorTypeId kView = 7;

// A view item: fills its 4 x 2 view.
class FilledItem : public CInst {
public:
    FilledItem(CSynth* synth, CInstCustom* parent) : CInst(14, synth, parent, 0, 0) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        m_inputs[0]->SetType(kView);
    }
    CConnectorIn& In() { return *m_inputs[0]; }
    void L2R_Draw(TriggerId, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD,
                  const Gdiplus::RectF*) override {
        Gdiplus::SolidBrush brush(Gdiplus::Color(0xff4080c0));
        graphics->FillRectangle(&brush, -dx, -dy, 4 * zoom, 2 * zoom);
    }
};

struct NestedPanels {
    NestedPanels() {
        CInstCustom* root = synth.GetRootModule();
        panel = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 10, 10)));
        panel->EnsureFrontPanel();
        gui = panel->GetAutoFrontPanel()->GetGui();
        for (int i = 0; i < kItems; ++i) {
            auto* child = static_cast<CInstCustom*>(
                panel->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, panel, 0, 0)));
            child->EnsureFrontPanel();
            CInstModuleGui* childGui = child->GetAutoFrontPanel()->GetGui();
            childGui->m_viewX = static_cast<float>((i % 10) * 5);
            childGui->m_viewY = static_cast<float>((i / 10) * 3);
            childGui->m_placement = Gdiplus::RectF(1, 1, 4, 2);
            auto* item = static_cast<FilledItem*>(
                child->GetContents().AddComponent(std::make_unique<FilledItem>(&synth, child)));
            auto* link = new CLink(child);
            link->SetSource(static_cast<CConnectorOut*>(childGui->GetOutputForLink(0)));
            link->SetTarget(&item->In());
            child->GetContents().AddLink(link);
        }
        root->RematchAllWireless();
        gui->m_placement = Gdiplus::RectF(1, 1, 50, 15);
    }

    CSynth synth;
    CInstCustom* panel = nullptr;
    CInstModuleGui* gui = nullptr;
};

void BM_PanelFullDrawFiftyNestedPanels(benchmark::State& state) {
    NestedPanels schematic;
    Gdiplus::Bitmap target(420, 140, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&target);
    for (auto _ : state) schematic.gui->DrawPanel(1, 1, &graphics, kZoom, nullptr, true);
    state.counters["items"] = kItems;
}
BENCHMARK(BM_PanelFullDrawFiftyNestedPanels);

void BM_PanelPartialRedrawOneItem(benchmark::State& state) {
    NestedPanels schematic;
    Gdiplus::Bitmap target(420, 140, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&target);
    const Gdiplus::RectF oneItem(5 * kZoom, 3 * kZoom, 4 * kZoom, 2 * kZoom);
    for (auto _ : state) schematic.gui->DrawPanel(1, 1, &graphics, kZoom, &oneItem, false);
}
BENCHMARK(BM_PanelPartialRedrawOneItem);

// Baseline: the 50 fills on a fresh bitmap of the panel's size, then the blit.
void BM_PanelBaselineFiftyFills(benchmark::State& state) {
    Gdiplus::Bitmap target(420, 140, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&target);
    for (auto _ : state) {
        Gdiplus::Bitmap panel(401, 121, Gdiplus::PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics onPanel(&panel);
            Gdiplus::SolidBrush brush(Gdiplus::Color(0xff4080c0));
            for (int i = 0; i < kItems; ++i)
                onPanel.FillRectangle(&brush, ((i % 10) * 5) * kZoom, ((i / 10) * 3) * kZoom, 4 * kZoom, 2 * kZoom);
        }
        graphics.DrawImage(&panel, kZoom, kZoom);
    }
}
BENCHMARK(BM_PanelBaselineFiftyFills);

}  // namespace
