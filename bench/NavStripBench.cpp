// The navigator strip's full refresh (what every engine redraw costs with "Navigator Updates" 0):
// ten nested modules of 100 or 1,000 components each, all ten thumbnails rendered again and the
// strip painted; against the baseline of drawing the same ten modules' contents once each at the
// same scale, smoothed, into one bitmap of a thumbnail's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CRenderQualityScope.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/ModuleNavStrip.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ScopedRunMode.h"

namespace {

constexpr int kItems = 10;
constexpr std::int16_t kFillRectangle = 218;
constexpr int kColumns = 40;

class BenchStripWindow : public INavStripWindow {
public:
    RECT GetClientRect() const override { return RECT{0, 0, 1340, 100}; }
    void ShowPicture(const Gdiplus::Bitmap&) override {}
    bool GetCursorInClient(POINT*) const override { return false; }
    void SendMouseMove(POINT, WPARAM) override {}
    void DrawScrollBar(Gdiplus::Graphics*, const NavStripScrollBar&) override {}
};

// The root and nine modules each inside the last, every one holding the components in a grid.
struct NestedModules {
    explicit NestedModules(int components) {
        CInstCustom* module = synth.GetRootModule();
        for (int level = 0; level < kItems; ++level) {
            for (int i = 0; i < components; ++i) {
                const auto x = static_cast<WORD>(2 + (i % kColumns) * 8), y = static_cast<WORD>(2 + (i / kColumns) * 8);
                module->GetContents().AddComponent(CreateComponent(kFillRectangle, &synth, module, x, y));
            }
            modules.push_back(module);
            if (level + 1 == kItems) break;
            module = static_cast<CInstCustom*>(
                module->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, module, 2, 1)));
        }
        window.AttachSynth(&synth);
        for (std::size_t level = 1; level < modules.size(); ++level) window.GetModifier().EnterModule(InstHandle(modules[level]));
    }
    ~NestedModules() { window.AttachSynth(nullptr); }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    std::vector<CInstCustom*> modules;
    CSchematicWnd window;
};

void BM_NavStripFullRefresh(benchmark::State& state) {
    NestedModules schematic(int(state.range(0)));
    BenchStripWindow frame;
    ModuleNavStrip strip(&frame);
    schematic.window.GetModifier().AttachNavStrip(&strip);
    for (auto _ : state) strip.Refresh(false);
    strip.Attach(nullptr);
    state.counters["components"] = double(state.range(0) * kItems);
}
BENCHMARK(BM_NavStripFullRefresh)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_NavStripBaselineDrawContents(benchmark::State& state) {
    NestedModules schematic(int(state.range(0)));
    BenchStripWindow frame;
    ModuleNavStrip strip(&frame);
    schematic.window.GetModifier().AttachNavStrip(&strip);
    std::vector<float> scales;
    for (int i = 0; i < kItems; ++i) scales.push_back(strip.GetItemScale(i));
    strip.Attach(nullptr);
    Gdiplus::Bitmap target(123, 77, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&target);
    // The thumbnails are drawn smoothed as well.
    auto quality = CRenderQualityScope::BeginSmooth(&graphics, false);
    for (auto _ : state)
        for (int i = 0; i < kItems; ++i)
            schematic.modules[std::size_t(i)]->DrawContentsAt(&graphics, scales[std::size_t(i)], Gdiplus::PointF(0, 0), {},
                                                              {}, false, nullptr, false, false, false);
    state.counters["components"] = double(state.range(0) * kItems);
}
BENCHMARK(BM_NavStripBaselineDrawContents)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
