// The toolbox list taking a new list of 5,000 and 50,000 module items and painting it: every item
// laid out (its caption and tags measured) and only the visible run drawn; and the same items
// listed again, as a filtering does. Baselines in the same
// run: measuring each item's caption once with one text object (the layout's least work per
// item), and the paint alone of the same list, which touches the view's items only.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOSingleLineText.h"
#include "catalogue/CGOToolboxItem.h"
#include "editor/toolbox/ToolboxWnd.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/MessagePump.h"
#include "support/ToolboxDoubles.h"
#include "window/HeadlessScreen.h"

namespace {

struct ListOfItems {
    explicit ListOfItems(int count) {
        screen.Reset();
        screen.SetScreenSize(1024, 768);
        const HWND host = screen.AddHostWindow(RECT{0, 0, 1024, 768});
        MakeItems(count);
        list.SetPictureScale(4.75f);
        list.Create(host, RECT{0, 0, 240, 600});
        canvas = std::make_unique<Gdiplus::Bitmap>(240, 600, Gdiplus::PixelFormat32bppPARGB);
        graphics = std::make_unique<Gdiplus::Graphics>(canvas.get());
    }
    ~ListOfItems() {
        list.DestroyWindow();
        DiscardPendingMessages();
        screen.Reset();
    }

    // New items, none laid out yet; the list lets go of the old ones first.
    void MakeItems(int count) {
        list.SetItems({});
        items.clear();
        owned.clear();
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_unique<qm::test::FakeModuleEntry>();
            entry->name = CString(("Mono Add " + std::to_string(i)).c_str());
            entry->tags = {"Maths"};
            entry->size = Gdiplus::SizeF(10, 6);
            owned.push_back(std::make_unique<CGOToolboxItem>(&itemHost, std::move(entry)));
            items.push_back(owned.back().get());
        }
    }

    HeadlessScreen& screen = GetHeadlessScreen();
    qm::test::FakeToolboxHost itemHost;
    std::vector<std::unique_ptr<CGOToolboxItem>> owned;
    std::vector<CGOToolboxItem*> items;
    ToolboxWnd list{nullptr};
    std::unique_ptr<Gdiplus::Bitmap> canvas;
    std::unique_ptr<Gdiplus::Graphics> graphics;
};

// Items laid out for the first time: every caption measured.
void BM_ToolboxListSetItemsAndPaint(benchmark::State& state) {
    ListOfItems fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.MakeItems(int(state.range(0)));
        state.ResumeTiming();
        fixture.list.SetItems(fixture.items);
        fixture.list.Paint(fixture.graphics.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToolboxListSetItemsAndPaint)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same items listed again, as each filtering and resize does: the labels keep their sizes.
void BM_ToolboxListSetItemsAgainAndPaint(benchmark::State& state) {
    ListOfItems fixture(int(state.range(0)));
    fixture.list.SetItems(fixture.items);
    for (auto _ : state) {
        fixture.list.SetItems(fixture.items);
        fixture.list.Paint(fixture.graphics.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToolboxListSetItemsAgainAndPaint)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ToolboxListMeasureCaptionsBaseline(benchmark::State& state) {
    ListOfItems fixture(int(state.range(0)));
    CGOSingleLineText text(Gdiplus::RectF(), CString(), 17, 8, 0xff000000);
    for (auto _ : state) {
        float width = 0;
        for (const CGOToolboxItem* item : fixture.items) {
            text.SetText(item->GetCaption());
            width += text.GetSize(fixture.graphics.get()).Width;
        }
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToolboxListMeasureCaptionsBaseline)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ToolboxListPaintOnly(benchmark::State& state) {
    ListOfItems fixture(int(state.range(0)));
    fixture.list.SetItems(fixture.items);
    for (auto _ : state) fixture.list.Paint(fixture.graphics.get());
}
BENCHMARK(BM_ToolboxListPaintOnly)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
