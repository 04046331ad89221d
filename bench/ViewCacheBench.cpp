// A 512 x 512 pixel section of a front panel (64 x 64 grid units at zoom 8) holding 400 filled
// rectangles, redrawn 100 times: behind a view cache, which paints the section once and then shows
// its picture, and without one, where every redraw paints every rectangle.
#include <benchmark/benchmark.h>

#include "support/ViewRig.h"

namespace {

constexpr std::int16_t kSection = 84, kCache = 609, kFillRect = 218;
constexpr int kRects = 400, kRedraws = 100;
constexpr float kZoom = 8.0f;

void RunSection(benchmark::State& state, bool cached) {
    qm::test::ViewRig rig;
    rig.root->viewArea = Gdiplus::RectF(0, 0, 64, 64);
    CInst* front = rig.Primitive(cached ? kCache : kSection);
    CInst* section = front;
    if (cached) {
        section = rig.Make(kSection);
        rig.Link(qm::test::ViewRig::OutputOf(*front, 0), *section, 0);
    }
    for (int i = 0; i < kRects; ++i) {
        CInst* rect = rig.Make(kFillRect);
        rig.Link(qm::test::ViewRig::OutputOf(*section, 0), *rect, 0);
        rig.Source(*rect, 1)->area = Gdiplus::RectF(float(i % 20) * 3.2f, float(i / 20) * 3.2f, 2.5f, 2.5f);
        rig.Source(*rect, 2)->colour = 0xff000000u | Gdiplus::ARGB(i * 2654435761u >> 8);
    }
    qm::test::Canvas canvas(512, 512);
    for (auto _ : state) {
        for (int i = 0; i < kRedraws; ++i) rig.Draw(canvas.graphics, kZoom);
        canvas.graphics.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kRedraws);
}

void BM_SectionRedrawnCached(benchmark::State& state) { RunSection(state, true); }
BENCHMARK(BM_SectionRedrawnCached)->Unit(benchmark::kMillisecond);

void BM_SectionRedrawnUncached(benchmark::State& state) { RunSection(state, false); }
BENCHMARK(BM_SectionRedrawnUncached)->Unit(benchmark::kMillisecond);

}  // namespace
